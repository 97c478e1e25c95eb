#include "core/session.h"

#include "core/dsm.h"
#include "core/transfer.h"

#include <cstring>

namespace twain_worker {

using twain_common::AcquireRequest;
using twain_common::AcquireResult;

namespace {

enum class WaitEnd { imageReady, closedBySource, cancelled, quit };

WaitEnd waitForImage(DsmBinding &dsm, TW_IDENTITY &app, TW_IDENTITY &source, WorkerHost &host,
                     const AcquireRequest &request)
{
    for (;;) {
        const PeekResult peek = host.peekMessage();
        if (peek == PeekResult::none) {
            if (request.shouldCancel && request.shouldCancel())
                return WaitEnd::cancelled;
            host.waitForInput(200);
            continue;
        }
        if (peek == PeekResult::quit)
            return WaitEnd::quit;
        TW_EVENT event;
        std::memset(&event, 0, sizeof event);
        event.pEvent = host.currentMessage();
        event.TWMessage = MSG_NULL;
        if (dsm.entry(&app, &source, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event) == TWRC_NOTDSEVENT) {
            host.dispatchCurrentMessage();
            continue;
        }
        if (event.TWMessage == MSG_XFERREADY)
            return WaitEnd::imageReady;
        if (event.TWMessage == MSG_CLOSEDSREQ || event.TWMessage == MSG_CLOSEDSOK)
            return WaitEnd::closedBySource;
    }
}

// Answers whether the transfer will be a memory one.
bool negotiate(DsmBinding &dsm, GlobalMemory &memory, TW_IDENTITY &app, TW_IDENTITY &source, bool nativeOnly)
{
    bool useMemory = false;
    if (nativeOnly) {
        setCapability(dsm, memory, app, source, ICAP_XFERMECH, TWTY_UINT16, TWSX_NATIVE);
    } else {
        const bool grey = setCapability(dsm, memory, app, source, ICAP_PIXELTYPE, TWTY_UINT16, TWPT_GRAY)
            || getCapability(dsm, memory, app, source, ICAP_PIXELTYPE) == TWPT_GRAY;
        setCapability(dsm, memory, app, source, ICAP_BITDEPTH, TWTY_UINT16, 16);
        if (grey && setCapability(dsm, memory, app, source, ICAP_XFERMECH, TWTY_UINT16, TWSX_MEMORY)
            && getCapability(dsm, memory, app, source, ICAP_XFERMECH) == TWSX_MEMORY)
            useMemory = true;
        else
            setCapability(dsm, memory, app, source, ICAP_XFERMECH, TWTY_UINT16, TWSX_NATIVE);
    }
    setCapability(dsm, memory, app, source, CAP_XFERCOUNT, TWTY_INT16, 1);
    return useMemory;
}

void closeSource(DsmBinding &dsm, TW_IDENTITY &app, TW_IDENTITY &source, WindowHandle &parent)
{
    dsm.entry(&app, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &source);
    closeDsm(dsm, app, parent);
}

} // namespace

TW_INT32 getCapability(DsmBinding &dsm, GlobalMemory &memory, TW_IDENTITY &app, TW_IDENTITY &source, TW_UINT16 cap)
{
    TW_CAPABILITY capability;
    std::memset(&capability, 0, sizeof capability);
    capability.Cap = cap;
    capability.ConType = TWON_DONTCARE16;
    capability.hContainer = nullptr;
    const TW_UINT16 rc = dsm.entry(&app, &source, DG_CONTROL, DAT_CAPABILITY, MSG_GETCURRENT, &capability);
    if (!capability.hContainer)
        return -1;
    TW_INT32 value = -1;
    const std::size_t size = memory.size(capability.hContainer);
    const auto *p = rc == TWRC_SUCCESS ? static_cast<const std::uint8_t *>(memory.lock(capability.hContainer)) : nullptr;
    if (p) {
        if (capability.ConType == TWON_ONEVALUE && size >= sizeof(TW_ONEVALUE)) {
            TW_ONEVALUE one;
            std::memcpy(&one, p, sizeof one);
            value = static_cast<TW_INT32>(one.Item);
        } else if (capability.ConType == TWON_ENUMERATION && size >= sizeof(TW_ENUMERATION)) {
            TW_ENUMERATION list;
            std::memcpy(&list, p, sizeof list);
            const std::uint64_t itemEnd = sizeof(TW_ENUMERATION) + (std::uint64_t{list.CurrentIndex} + 1) * 2;
            if ((list.ItemType == TWTY_UINT16 || list.ItemType == TWTY_INT16) && list.CurrentIndex < list.NumItems
                && itemEnd <= size) {
                std::uint16_t item;
                std::memcpy(&item, p + sizeof(TW_ENUMERATION) + std::size_t{list.CurrentIndex} * 2, sizeof item);
                value = item;
            }
        }
        memory.unlock(capability.hContainer);
    }
    memory.free(capability.hContainer);
    return value;
}

bool setCapability(DsmBinding &dsm, GlobalMemory &memory, TW_IDENTITY &app, TW_IDENTITY &source, TW_UINT16 cap,
                   TW_UINT16 itemType, TW_UINT32 value)
{
    TW_HANDLE container = memory.alloc(sizeof(TW_ONEVALUE));
    if (!container)
        return false;
    if (void *p = memory.lock(container)) {
        TW_ONEVALUE one;
        one.ItemType = itemType;
        one.Item = value;
        std::memcpy(p, &one, sizeof one);
        memory.unlock(container);
    }
    TW_CAPABILITY capability;
    std::memset(&capability, 0, sizeof capability);
    capability.Cap = cap;
    capability.ConType = TWON_ONEVALUE;
    capability.hContainer = container;
    const TW_UINT16 rc = dsm.entry(&app, &source, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &capability);
    memory.free(container);
    return rc == TWRC_SUCCESS;
}

AcquireResult acquire(const AcquireRequest &request, AcquireContext &context)
{
    AcquireResult result;
    auto dsm = context.dsm.load();
    if (!dsm) {
        result.error = "dsm_missing";
        return result;
    }
    const auto state = [&](twain_common::AcquireState s) {
        if (request.onState)
            request.onState(s);
    };
    state(twain_common::opening);

    TW_IDENTITY app;
    makeAppIdentity(app);
    WindowHandle parent = request.parent ? request.parent : context.host.desktopWindow();
    if (openDsm(*dsm, app, parent) != TWRC_SUCCESS) {
        result.error = "open_failed";
        return result;
    }
    TW_IDENTITY source;
    result.error = openSource(*dsm, app, parent, request.sourceName, source, context.codec);
    if (!result.error.empty())
        return result;

    const bool useMemory = negotiate(*dsm, context.memory, app, source, request.native);
    if (request.onInfo) {
        const TW_INT32 depth = getCapability(*dsm, context.memory, app, source, ICAP_BITDEPTH);
        const TW_INT32 pixel = getCapability(*dsm, context.memory, app, source, ICAP_PIXELTYPE);
        request.onInfo(std::string("negotiated: xfer=") + (useMemory ? "memory" : "native")
                       + " pixeltype=" + std::to_string(pixel) + " bitdepth=" + std::to_string(depth)
                       + " show_ui=" + (request.showUi ? "1" : "0"));
    }

    TW_USERINTERFACE ui;
    std::memset(&ui, 0, sizeof ui);
    ui.ShowUI = request.showUi ? 1 : 0;
    ui.ModalUI = 1;
    ui.hParent = parent;
    if (dsm->entry(&app, &source, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui) != TWRC_SUCCESS) {
        closeSource(*dsm, app, source, parent);
        result.error = "enable_failed";
        return result;
    }
    state(twain_common::waiting);

    const WaitEnd end = waitForImage(*dsm, app, source, context.host, request);
    if (end == WaitEnd::imageReady) {
        state(twain_common::transferring);
        if (useMemory) {
            auto memory = transferMemory(*dsm, app, source, request.onInfo);
            if (memory.ok) {
                result.png = std::move(memory.png);
                result.width = memory.width;
                result.height = memory.height;
                result.bitDepth = memory.bitDepth;
            }
        } else {
            result.png = transferNative(*dsm, app, source, context.memory, context.encoder, request.onInfo);
        }
        TW_PENDINGXFERS pending;
        std::memset(&pending, 0, sizeof pending);
        dsm->entry(&app, &source, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
        // one image a capture: whatever else the source holds is dropped
        if (pending.Count != 0)
            dsm->entry(&app, &source, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
    }
    dsm->entry(&app, &source, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
    closeSource(*dsm, app, source, parent);

    if (result.png.empty()) {
        result.error = end == WaitEnd::cancelled || end == WaitEnd::quit ? "cancelled" : "no_image";
        result.width = result.height = 0;
        result.bitDepth = 0;
    }
    return result;
}

} // namespace twain_worker
