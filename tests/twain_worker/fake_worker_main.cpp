// A scripted stand-in for the worker program, for the client's tests. The folder named in
// ORVIK_FAKE_WORKER_DIR holds "script" (or "script<N>" for the N-th start, counted in "starts"); every command
// line read is appended to "commands.log". Script lines:
//   print <line>      write a line to standard output        stderr <line>   the same on standard error
//   expect            read the next command line (end of input: exit 0)
//   reply <line>      write a line with {id} replaced by the last command's id
//   writefile <text>  write the text to the last command's "out" path
//   sleep <ms>        exit <code>        hang (read until the end of input, then exit 0)
#include "core/protocol.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace {

std::string readFile(const std::string &path)
{
    std::ifstream in(path);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return s;
}

void writeLine(std::FILE *f, const std::string &line)
{
    std::fputs((line + "\n").c_str(), f);
    std::fflush(f);
}

} // namespace

int main()
{
    const char *dirEnv = std::getenv("ORVIK_FAKE_WORKER_DIR");
    if (!dirEnv)
        return 2;
    const std::string dir = dirEnv;
    const int start = std::atoi(readFile(dir + "/starts").c_str()) + 1;
    std::ofstream(dir + "/starts") << start;
    std::string script = readFile(dir + "/script" + std::to_string(start));
    if (script.empty())
        script = readFile(dir + "/script");

    std::string last;
    std::size_t at = 0;
    while (at < script.size()) {
        auto lf = script.find('\n', at);
        if (lf == std::string::npos)
            lf = script.size();
        const std::string line = script.substr(at, lf - at);
        at = lf + 1;
        const auto blank = line.find(' ');
        const std::string op = line.substr(0, blank);
        const std::string arg = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (op == "print") {
            writeLine(stdout, arg);
        } else if (op == "stderr") {
            writeLine(stderr, arg);
        } else if (op == "expect") {
            if (!std::getline(std::cin, last))
                return 0;
            std::ofstream(dir + "/commands.log", std::ios::app) << last << "\n";
        } else if (op == "reply") {
            std::string out = arg;
            const auto id = std::to_string(twain_worker::jsonGetInt(last, "id", -1));
            for (auto p = out.find("{id}"); p != std::string::npos; p = out.find("{id}"))
                out.replace(p, 4, id);
            writeLine(stdout, out);
        } else if (op == "writefile") {
            std::ofstream(twain_worker::jsonGetString(last, "out"), std::ios::binary) << arg;
        } else if (op == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(arg.c_str())));
        } else if (op == "exit") {
            return std::atoi(arg.c_str());
        } else if (op == "hang") {
            std::string ignored;
            while (std::getline(std::cin, ignored))
                std::ofstream(dir + "/commands.log", std::ios::app) << ignored << "\n";
            return 0;
        }
    }
    return 0;
}
