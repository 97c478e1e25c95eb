#include "fake_dsm/fake_dsm.h"

#include <windows.h>

// The manager's single entry point, in the interface's calling convention.
extern "C" std::uint16_t WINAPI DSM_Entry(void *origin, void *destination, std::uint32_t group,
                                                                std::uint16_t argumentType, std::uint16_t message,
                                                                void *data)
{
    return fake_dsm::entry(origin, destination, group, argumentType, message, data);
}
