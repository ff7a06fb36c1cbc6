// SPDX-License-Identifier: MIT
#include "Picture.h"

#include <wincodec.h>
#include <windows.h>

#include <vector>

namespace ordalo {

namespace {

// Releases a COM interface when it goes out of scope.
template <class Interface>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() {
    if (pointer_) pointer_->Release();
  }
  // A copy would hold the same pointer without an AddRef, and the two destructors would release
  // one reference twice.
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;

  Interface* operator->() const { return pointer_; }
  Interface* Get() const { return pointer_; }
  // For a creating call to fill. It doesn't release a pointer already held, so each ComRef is
  // filled only once.
  Interface** Out() { return &pointer_; }

 private:
  Interface* pointer_ = nullptr;
};

}  // namespace

// Decodes the first frame of an image in memory through WIC. COM must already be initialised on
// the calling thread, or CoCreateInstance fails and the result is an empty Bitmap, as for any
// other failure.
Bitmap DecodePicture(std::span<const unsigned char> file) {
  ComRef<IWICImagingFactory> factory;
  ComRef<IWICStream> stream;
  ComRef<IWICBitmapDecoder> decoder;
  ComRef<IWICBitmapFrameDecode> frame;
  ComRef<IWICFormatConverter> converter;
  UINT width = 0;
  UINT height = 0;
  // The order matters: each call uses a pointer that an earlier one filled, and || stops at the
  // first failure, before a null one is used. The stream reads the bytes of `file` in place.
  if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Out()))) ||
      FAILED(factory->CreateStream(stream.Out())) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(file.data()),
                                          static_cast<DWORD>(file.size()))) ||
      FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              decoder.Out())) ||
      FAILED(decoder->GetFrame(0, frame.Out())) ||
      FAILED(factory->CreateFormatConverter(converter.Out())) ||
      FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGR,
                                   WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)) ||
      FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 || width > 4096 ||
      height > 4096)
    return {};
  // Blue, green, red and a byte to spare, row by row from the top.
  std::vector<BYTE> bytes(static_cast<std::size_t>(width) * height * 4);
  // A row takes width * 4 bytes with no padding. At the 4096 limit the buffer is 4096 * 4096 * 4 =
  // 67108864 bytes, which still fits a UINT.
  if (FAILED(
          converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(bytes.size()), bytes.data())))
    return {};
  std::vector<Color> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height);
  // Bytes 10, 20, 30, x become RgbColor(30, 20, 10); the fourth is dropped.
  for (std::size_t at = 0; at < bytes.size(); at += 4)
    pixels.push_back(RgbColor(bytes[at + 2], bytes[at + 1], bytes[at]));
  return Bitmap(static_cast<int>(width), static_cast<int>(height), std::move(pixels));
}

// An empty Bitmap if the resource is missing or can't be decoded.
Bitmap ResourcePicture(int id) {
  // Null means the module of the running .exe, so a resource inside a DLL isn't found here.
  const HMODULE program = ::GetModuleHandleW(nullptr);
  // Type 10 is RT_RCDATA, spelt out as the wide API takes it.
  const HRSRC found = ::FindResourceW(program, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));
  if (!found) return {};
  const HGLOBAL loaded = ::LoadResource(program, found);
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  if (!data) return {};
  // The bytes belong to the loaded module and need no freeing.
  return DecodePicture({static_cast<const unsigned char*>(data),
                        static_cast<std::size_t>(::SizeofResource(program, found))});
}

}  // namespace ordalo
