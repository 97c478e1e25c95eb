#include <windows.h>

// A manager library without its entry point.
extern "C" __declspec(dllexport) int WINAPI NotTheEntry()
{
    return 0;
}
