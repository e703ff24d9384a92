#include "window/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

struct ToolkitText {
    const char* context;
    const char* source;
    const char16_t* japanese;
};

// The toolkit texts the window shows, as Qt's Japanese translation gives
// them: the question's buttons and the amount field's edit menu.
constexpr ToolkitText BuiltInTexts[] = {
    {"QPlatformTheme", "&Yes", u"はい(&Y)"},      {"QPlatformTheme", "&No", u"いいえ(&N)"},
    {"QLineEdit", "&Undo", u"元に戻す(&U)"},      {"QLineEdit", "&Redo", u"やり直す(&R)"},
    {"QLineEdit", "Cu&t", u"切り取り(&T)"},       {"QLineEdit", "&Copy", u"コピー(&C)"},
    {"QLineEdit", "&Paste", u"貼り付け(&P)"},     {"QLineEdit", "Delete", u"削除"},
    {"QLineEdit", "Select All", u"すべてを選択"},
};

class BuiltInTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        for (const ToolkitText& text : BuiltInTexts)
            if (context && sourceText && std::strcmp(context, text.context) == 0
                && std::strcmp(sourceText, text.source) == 0)
                return QString::fromUtf16(text.japanese);
        return {};
    }
    bool isEmpty() const override { return false; }
};

} // namespace

QTranslator* InstallToolkitTranslation(QCoreApplication& app, const QString& directory)
{
    const QString from = directory.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : directory;
    // Parented to the application, so it lives as long as the texts it gives.
    auto* translator = new QTranslator(&app);
    if (!translator->load(u"qtbase_ja"_s, from)) {
        delete translator;
        translator = new BuiltInTranslator(&app);
    }
    app.installTranslator(translator);
    return translator;
}
