#include "win32/win32_host.h"

#include <objidl.h>

#include <gdiplus.h>

#include <cstring>
#include <vector>

namespace twain_worker {

namespace {

// GDI+ is loaded only for a conversion: most captures never need it, and the worker starts without it.
struct Gdiplus_ {
    using Startup = Gdiplus::Status(WINAPI *)(ULONG_PTR *, const Gdiplus::GdiplusStartupInput *,
                                              Gdiplus::GdiplusStartupOutput *);
    using Shutdown = void(WINAPI *)(ULONG_PTR);
    using FromDib = Gdiplus::GpStatus(WINAPI *)(const BITMAPINFO *, VOID *, Gdiplus::GpBitmap **);
    using EncodersSize = Gdiplus::GpStatus(WINAPI *)(UINT *, UINT *);
    using Encoders = Gdiplus::GpStatus(WINAPI *)(UINT, UINT, Gdiplus::ImageCodecInfo *);
    using Save = Gdiplus::GpStatus(WINAPI *)(Gdiplus::GpImage *, IStream *, const CLSID *,
                                             const Gdiplus::EncoderParameters *);
    using Dispose = Gdiplus::GpStatus(WINAPI *)(Gdiplus::GpImage *);

    HMODULE module = nullptr;
    Startup startup = nullptr;
    Shutdown shutdown = nullptr;
    FromDib fromDib = nullptr;
    EncodersSize encodersSize = nullptr;
    Encoders encoders = nullptr;
    Save save = nullptr;
    Dispose dispose = nullptr;

    template <class F>
    void bind(F &f, const char *name)
    {
        f = reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(module, name)));
    }
    bool load()
    {
        module = LoadLibraryExW(L"gdiplus.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!module)
            return false;
        bind(startup, "GdiplusStartup");
        bind(shutdown, "GdiplusShutdown");
        bind(fromDib, "GdipCreateBitmapFromGdiDib");
        bind(encodersSize, "GdipGetImageEncodersSize");
        bind(encoders, "GdipGetImageEncoders");
        bind(save, "GdipSaveImageToStream");
        bind(dispose, "GdipDisposeImage");
        return startup && shutdown && fromDib && encodersSize && encoders && save && dispose;
    }
    ~Gdiplus_()
    {
        if (module)
            FreeLibrary(module);
    }
};

// The class identifier of the encoder whose MIME type is exactly "image/png".
bool findPngEncoder(Gdiplus_ &gdi, CLSID &clsid)
{
    UINT count = 0, bytes = 0;
    if (gdi.encodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0)
        return false;
    std::vector<std::uint8_t> buffer(bytes, 0);
    auto *codecs = reinterpret_cast<Gdiplus::ImageCodecInfo *>(buffer.data());
    if (gdi.encoders(count, bytes, codecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i) {
        if (codecs[i].MimeType && std::wcscmp(codecs[i].MimeType, L"image/png") == 0) {
            clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<std::uint8_t> GdiplusEncoder::encodeDib(const std::uint8_t *dib, std::size_t size, std::size_t pixelOffset)
{
    std::vector<std::uint8_t> png;
    if (!dib || pixelOffset > size)
        return png;
    Gdiplus_ gdi;
    if (!gdi.load())
        return png;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (gdi.startup(&token, &input, nullptr) != Gdiplus::Ok)
        return png;
    Gdiplus::GpBitmap *bitmap = nullptr;
    if (gdi.fromDib(reinterpret_cast<const BITMAPINFO *>(dib), const_cast<std::uint8_t *>(dib + pixelOffset), &bitmap)
            == Gdiplus::Ok
        && bitmap) {
        CLSID clsid;
        IStream *stream = nullptr;
        if (findPngEncoder(gdi, clsid) && CreateStreamOnHGlobal(nullptr, TRUE, &stream) == S_OK && stream) {
            if (gdi.save(bitmap, stream, &clsid, nullptr) == Gdiplus::Ok) {
                HGLOBAL memory = nullptr;
                if (GetHGlobalFromStream(stream, &memory) == S_OK && memory) {
                    // the stream's block may be larger than what it holds: take the stream's own size
                    STATSTG stat{};
                    const SIZE_T blockSize = GlobalSize(memory);
                    SIZE_T length = blockSize;
                    if (stream->Stat(&stat, STATFLAG_NONAME) == S_OK && stat.cbSize.QuadPart <= blockSize)
                        length = static_cast<SIZE_T>(stat.cbSize.QuadPart);
                    if (length != 0) {
                        if (const void *p = GlobalLock(memory)) {
                            png.assign(static_cast<const std::uint8_t *>(p),
                                       static_cast<const std::uint8_t *>(p) + length);
                            GlobalUnlock(memory);
                        }
                    }
                }
            }
            stream->Release();
        }
        gdi.dispose(bitmap);
    }
    gdi.shutdown(token);
    return png;
}

} // namespace twain_worker
