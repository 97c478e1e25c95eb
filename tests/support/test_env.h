#pragma once

#include <QString>
#include <QEventLoop>
#include <QSize>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <type_traits>

#include <qcorotask.h>

class QWidget;

namespace orvik::test {

// Points HOME and the XDG folders at a temporary root before the QApplication exists.
void prepareProcessEnvironment();

// Gives each test its own empty HOME, application-support, config and cache folders, and resets
// the process-wide logger and registry between tests.
class FreshFoldersListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo &) override;
    void OnTestEnd(const ::testing::TestInfo &) override;

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

// The current test's home folder and application-support folder.
QString testHome();
QString testAppSupportDir();

// Runs a task to completion on a nested event loop and returns its value (rethrows its failure).
// (QCoro::waitFor never returns for a task that finished before its loop started.)
template <class T>
T run(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    std::exception_ptr error;
    bool done = false;
    // named: a coroutine lambda reaches its captures through the closure, which must outlive the wait
    auto body = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(task);
            else
                result.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto driver = body();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

// Processes events until the condition holds or the time runs out; returns whether it held.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000);

// Runs the posted events and whatever they set off until a pass of the event loop finds nothing to do,
// without waiting for time: a check that something did NOT happen follows this rather than a wait on a
// condition that is never true. (Bounded, so a chain that never ends still returns.)
void drainEvents();

// Renders a widget offscreen at the given size and saves it as PNG under the build's
// test-output folder; returns the file path (empty when it could not be written).
QString renderToPng(QWidget *widget, const QString &name, QSize size = QSize(1024, 700));

// The build's test-output folder (created), where a test leaves what a person may want to look at.
QString testOutputDir();

// A file under tests/ (fixtures next to the tests that use them).
QString sourcePath(const QString &relative);

} // namespace orvik::test
