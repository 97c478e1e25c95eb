#include "core/errors/app_exception.h"

#include <QStringList>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#if defined(__GLIBC__)
#include <execinfo.h>
#define ORVIK_HAS_BACKTRACE 1
#endif

namespace orvik {

namespace {
QString demangle(const char *name)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && out ? out.get() : name);
}
} // namespace

AppException::AppException(QString message) : message_(std::move(message)), utf8_(message_.toStdString())
{
#ifdef ORVIK_HAS_BACKTRACE
    frames_.resize(48);
    const int n = backtrace(frames_.data(), static_cast<int>(frames_.size()));
    frames_.resize(n > 0 ? n : 0);
#endif
}

QString AppException::stackTrace() const
{
#ifdef ORVIK_HAS_BACKTRACE
    if (frames_.empty())
        return {};
    char **symbols = backtrace_symbols(frames_.data(), static_cast<int>(frames_.size()));
    if (!symbols)
        return {};
    QStringList lines;
    // frame 0 is this constructor
    for (size_t i = 1; i < frames_.size(); ++i) {
        QString line = QString::fromUtf8(symbols[i]);
        const int open = line.indexOf(QLatin1Char('('));
        const int plus = line.indexOf(QLatin1Char('+'), open);
        if (open >= 0 && plus > open + 1) {
            const QByteArray mangled = line.mid(open + 1, plus - open - 1).toUtf8();
            line = line.left(open + 1) + demangle(mangled.constData()) + line.mid(plus);
        }
        lines << QStringLiteral("#%1 %2").arg(i - 1).arg(line);
    }
    std::free(symbols);
    return lines.join(QLatin1Char('\n'));
#else
    return {};
#endif
}

std::optional<QString> errorStackTrace(std::exception_ptr e)
{
    if (!e)
        return std::nullopt;
    try {
        std::rethrow_exception(e);
    } catch (const AppException &ex) {
        const QString trace = ex.stackTrace();
        if (trace.isEmpty())
            return std::nullopt;
        return trace;
    } catch (...) {
        return std::nullopt;
    }
}

QString errorText(const std::exception &e)
{
    if (auto app = dynamic_cast<const AppException *>(&e))
        return app->toString();
    return QString::fromUtf8(e.what());
}

QString errorText(std::exception_ptr e)
{
    if (!e)
        return {};
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &ex) {
        return errorText(ex);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QString errorTypeName(const std::exception &e)
{
    return demangle(typeid(e).name());
}

} // namespace orvik
