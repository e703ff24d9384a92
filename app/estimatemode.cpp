/*
 * Turns a saved estimate into a PDF straight from the command line. The arguments are read before
 * any Qt object exists, and when neither option has a value the caller gets nothing back and goes
 * on with its own start-up. With both, the estimate is loaded and rendered to bytes in memory
 * before the output is opened. Failures reported here go through one helper that prints a line and
 * hands back the exit status.
 */
#include "app/estimatemode.h"

#include "cli/commandline.h"
#include "estimate/estimatefile.h"
#include "estimate/estimatelines.h"
#include "estimate/estimatepage.h"

#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

// The option's value, after "=" or as the next argument.
std::optional<std::string_view> Value(int argc, char* argv[], int& i, std::string_view name)
{
    const std::string_view argument = argv[i];
    for (const std::string_view dashes : {"--", "-"}) {
        const std::string option = std::string(dashes) + std::string(name);
        // Takes the next argument whatever it looks like and moves i past it, so the caller's loop
        // does not see it again.
        if (argument == option && i + 1 < argc)
            return argv[++i];
        if (argument.starts_with(option + "="))
            return argument.substr(option.size() + 1);
    }
    return std::nullopt;
}

int Fail(int status, const std::string& message)
{
    std::fprintf(stderr, "feecalc: %s\n", message.c_str());
    return status;
}

} // namespace

std::optional<int> HandleEstimateMode(int argc, char* argv[])
{
    std::optional<std::string_view> file;
    std::optional<std::string_view> pdf;
    for (int i = 1; i < argc; ++i) {
        if (auto value = Value(argc, argv, i, "estimate"))
            file = value;
        else if (auto value = Value(argc, argv, i, "pdf"))
            pdf = value;
        else if (file || pdf)
            return Fail(UsageStatus, "Unexpected argument '" + std::string(argv[i]) + "' with --estimate.");
    }
    if (!file && !pdf)
        return std::nullopt;
    if (!file || !pdf)
        return Fail(UsageStatus, "Options '--estimate FILE' and '--pdf OUT.pdf' go together.");

    // A PDF needs fonts, not a screen: the offscreen platform has them.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt is shown the program name alone and does not read our options as its own; it keeps a
    // reference to qtArgc, which must outlive app.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    const QString in = QString::fromLocal8Bit(file->data(), qsizetype(file->size()));
    const QString out = QString::fromLocal8Bit(pdf->data(), qsizetype(pdf->size()));
    QByteArray bytes;
    try {
        bytes = EstimatePdf(LoadEstimate(in));
    } catch (const EstimateFileError& error) {
        return Fail(RefusedStatus, in.toStdString() + ": " + error.what());
    } catch (const YenFeeError& error) {
        return Fail(RefusedStatus, in.toStdString() + ": " + FeeErrorText(error).toStdString());
    }
    // QSaveFile replaces the target only in commit(), so a short write leaves an earlier PDF as it
    // was.
    QSaveFile save(out);
    if (!save.open(QIODevice::WriteOnly) || save.write(bytes) != bytes.size() || !save.commit())
        return Fail(UsageStatus, "cannot write " + out.toStdString() + ": " + save.errorString().toStdString());
    return 0;
}
