#pragma once

#include <cups/cups.h>

#include <stdexcept>

// libcups opened by the print helper only, never at the program's start:
// linked to the program, it and the TLS and Kerberos libraries it pulls in
// would cost every start some megabytes that only a print needs. Call
// lazycups::cupsX(...) where libcups's own cupsX(...) would be called.
namespace lazycups {

// libcups, or one of its functions, is not on the system.
struct Missing : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The function of that name in libcups; throws Missing when the library or
// the function is not there.
void* Symbol(const char* name);

#define FEE_LAZY_CUPS(function)                                                                                        \
    template<typename... Arguments>                                                                                    \
    auto function(Arguments... arguments)                                                                              \
    {                                                                                                                  \
        static const auto call = reinterpret_cast<decltype(&::function)>(Symbol(#function));                           \
        return call(arguments...);                                                                                     \
    }

FEE_LAZY_CUPS(cupsAddOption)
FEE_LAZY_CUPS(cupsCancelJob2)
FEE_LAZY_CUPS(cupsDoRequest)
FEE_LAZY_CUPS(cupsEncodeOptions2)
FEE_LAZY_CUPS(cupsEncryption)
FEE_LAZY_CUPS(cupsFreeDests)
FEE_LAZY_CUPS(cupsFreeOptions)
FEE_LAZY_CUPS(cupsGetNamedDest)
FEE_LAZY_CUPS(cupsGetResponse)
FEE_LAZY_CUPS(cupsLastError)
FEE_LAZY_CUPS(cupsLastErrorString)
FEE_LAZY_CUPS(cupsServer)
FEE_LAZY_CUPS(cupsSetPasswordCB2)
FEE_LAZY_CUPS(cupsStartDocument)
FEE_LAZY_CUPS(cupsUser)
FEE_LAZY_CUPS(cupsWriteRequestData)
FEE_LAZY_CUPS(httpAssembleURIf)
FEE_LAZY_CUPS(httpClose)
FEE_LAZY_CUPS(httpConnect2)
FEE_LAZY_CUPS(httpGetStatus)
FEE_LAZY_CUPS(httpSetTimeout)
FEE_LAZY_CUPS(ippAddBoolean)
FEE_LAZY_CUPS(ippAddInteger)
FEE_LAZY_CUPS(ippAddString)
FEE_LAZY_CUPS(ippAddStrings)
FEE_LAZY_CUPS(ippDelete)
FEE_LAZY_CUPS(ippFindAttribute)
FEE_LAZY_CUPS(ippFirstAttribute)
FEE_LAZY_CUPS(ippGetBoolean)
FEE_LAZY_CUPS(ippGetCollection)
FEE_LAZY_CUPS(ippGetCount)
FEE_LAZY_CUPS(ippGetInteger)
FEE_LAZY_CUPS(ippGetName)
FEE_LAZY_CUPS(ippGetStatusCode)
FEE_LAZY_CUPS(ippGetString)
FEE_LAZY_CUPS(ippNewRequest)
FEE_LAZY_CUPS(ippNextAttribute)
FEE_LAZY_CUPS(ippPort)
FEE_LAZY_CUPS(pwgMediaForLegacy)
FEE_LAZY_CUPS(pwgMediaForPPD)
FEE_LAZY_CUPS(pwgMediaForPWG)

#undef FEE_LAZY_CUPS

} // namespace lazycups
