#pragma once

// The fake manager opened as an acquisition would open it, for calling the transfers and the session directly.

#include "core/dsm.h"
#include "core/session.h"
#include "core/transfer.h"
#include "fake_dsm/fake_dsm_layout.h"
#include "fake_scenario.h"
#include "native/native_host.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace twain_worker::test {

// Counts what reaches the platform encoder and answers fixed bytes.
class RecordingEncoder final : public ImageEncoder {
public:
    std::vector<std::uint8_t> encodeDib(const std::uint8_t *dib, std::size_t size, std::size_t pixelOffset) override
    {
        ++calls;
        lastSize = size;
        lastOffset = pixelOffset;
        lastBitCount = size >= 16 ? static_cast<int>(dib[14] | (dib[15] << 8)) : 0;
        return {'e', 'n', 'c'};
    }
    int calls = 0;
    std::size_t lastSize = 0;
    std::size_t lastOffset = 0;
    int lastBitCount = 0;
};

class FakeSession {
public:
    explicit FakeSession(const std::string &lines) : scenario_("generate 1\n" + lines)
    {
        native_system::reset();
        dsm = loader_.load();
        makeAppIdentity(app);
        WindowHandle parent = nullptr;
        openDsm(*dsm, app, parent);
        std::memset(&source, 0, sizeof source);
    }
    ~FakeSession() { native_system::reset(); }

    InfoSink sink()
    {
        return [this](const std::string &text) { infos.push_back(text); };
    }
    std::string calls() const { return scenario_.calls(); }

    std::unique_ptr<DsmBinding> dsm;
    TW_IDENTITY app;
    TW_IDENTITY source;
    std::vector<std::string> infos;
    NativeGlobalMemory memory;

private:
    FakeDsmScenario scenario_;
    NativeFakeDsmLoader loader_;
};

} // namespace twain_worker::test
