#pragma once

// A scenario file for the fake manager and its call log, in a folder of the test's own.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace twain_worker::test {

class FakeDsmScenario {
public:
    explicit FakeDsmScenario(const std::string &lines)
    {
        dir_ = std::filesystem::temp_directory_path()
            / ("orvik_fake_dsm_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
        std::filesystem::create_directories(dir_);
        log_ = (dir_ / "calls.log").string();
        const auto path = (dir_ / "scenario.txt").string();
        std::ofstream(path) << "log " << log_ << "\n" << lines;
        ::setenv("ORVIK_FAKE_DSM_SCENARIO", path.c_str(), 1);
    }
    ~FakeDsmScenario()
    {
        ::unsetenv("ORVIK_FAKE_DSM_SCENARIO");
        std::filesystem::remove_all(dir_);
    }
    FakeDsmScenario(const FakeDsmScenario &) = delete;
    FakeDsmScenario &operator=(const FakeDsmScenario &) = delete;

    std::string calls() const
    {
        std::ifstream in(log_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    const std::filesystem::path &dir() const { return dir_; }

private:
    static inline int counter_ = 0;
    std::filesystem::path dir_;
    std::string log_;
};

} // namespace twain_worker::test
