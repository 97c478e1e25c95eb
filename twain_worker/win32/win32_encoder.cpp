#include "win32/win32_host.h"

#include <objidl.h>

#include <gdiplus.h>

#include <cstring>
#include <vector>

namespace twain_worker {

namespace {

// The class identifier of the encoder whose MIME type is exactly "image/png".
bool findPngEncoder(CLSID &clsid)
{
    UINT count = 0, bytes = 0;
    if (Gdiplus::DllExports::GdipGetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0)
        return false;
    std::vector<std::uint8_t> buffer(bytes, 0);
    auto *codecs = reinterpret_cast<Gdiplus::ImageCodecInfo *>(buffer.data());
    if (Gdiplus::DllExports::GdipGetImageEncoders(count, bytes, codecs) != Gdiplus::Ok)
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
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return png;
    Gdiplus::GpBitmap *bitmap = nullptr;
    if (Gdiplus::DllExports::GdipCreateBitmapFromGdiDib(reinterpret_cast<const BITMAPINFO *>(dib),
                                                        const_cast<std::uint8_t *>(dib + pixelOffset),
                                                        &bitmap) == Gdiplus::Ok &&
        bitmap) {
        CLSID clsid;
        IStream *stream = nullptr;
        if (findPngEncoder(clsid) && CreateStreamOnHGlobal(nullptr, TRUE, &stream) == S_OK && stream) {
            if (Gdiplus::DllExports::GdipSaveImageToStream(bitmap, stream, &clsid, nullptr) == Gdiplus::Ok) {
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
                            png.assign(static_cast<const std::uint8_t *>(p), static_cast<const std::uint8_t *>(p) + length);
                            GlobalUnlock(memory);
                        }
                    }
                }
            }
            stream->Release();
        }
        Gdiplus::DllExports::GdipDisposeImage(bitmap);
    }
    Gdiplus::GdiplusShutdown(token);
    return png;
}

} // namespace twain_worker
