#pragma once

#include "core/worker.h"
#include "fake_scenario.h"
#include "native/native_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace twain_worker::test {

// One worker on its own thread, fed through a pipe, its events read from another.
class RunningWorker {
public:
    explicit RunningWorker(const std::string &scenario = "generate 2\n", Worker::CaptureHandler capture = {})
        : scenario_(scenario)
    {
        int in[2], out[2];
        EXPECT_EQ(::pipe(in), 0);
        EXPECT_EQ(::pipe(out), 0);
        toWorker_ = in[1];
        fromWorker_ = out[0];
        host_ = std::make_unique<NativeHost>(in[0], out[1]);
        workerIn_ = in[0];
        workerOut_ = out[1];
        worker_ = std::make_unique<Worker>(*host_, loader_, codec_);
        if (capture)
            worker_->setCaptureHandler(std::move(capture));
        exit_ = std::async(std::launch::async, [this] { return worker_->run(); });
    }
    ~RunningWorker()
    {
        closeInput();
        if (exit_.valid())
            exit_.wait();
        host_->joinReader();
        ::close(workerIn_);
        ::close(workerOut_);
        ::close(fromWorker_);
    }

    void send(const std::string &bytes)
    {
        ASSERT_EQ(::write(toWorker_, bytes.data(), bytes.size()), (ssize_t)bytes.size());
    }
    void closeInput()
    {
        if (toWorker_ >= 0)
            ::close(toWorker_);
        toWorker_ = -1;
    }
    // The next event line, or empty after the wait.
    std::string next(int waitMs = 5000)
    {
        for (;;) {
            const auto lf = pending_.find('\n');
            if (lf != std::string::npos) {
                auto line = pending_.substr(0, lf);
                pending_.erase(0, lf + 1);
                return line;
            }
            pollfd p{fromWorker_, POLLIN, 0};
            if (::poll(&p, 1, waitMs) <= 0)
                return {};
            char buf[4096];
            const auto n = ::read(fromWorker_, buf, sizeof buf);
            if (n <= 0)
                return {};
            pending_.append(buf, static_cast<std::size_t>(n));
        }
    }
    int exitCode() { return exit_.get(); }
    Worker &worker() { return *worker_; }
    const std::filesystem::path &dir() const { return scenario_.dir(); }
    std::string calls() const { return scenario_.calls(); }

private:
    FakeDsmScenario scenario_; // first, so it outlives the worker
    NativeFakeDsmLoader loader_;
    Cp1252Codec codec_;
    std::unique_ptr<NativeHost> host_;
    std::unique_ptr<Worker> worker_;
    std::future<int> exit_;
    int toWorker_ = -1, fromWorker_ = -1, workerIn_ = -1, workerOut_ = -1;
    std::string pending_;
};

} // namespace twain_worker::test
