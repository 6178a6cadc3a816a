// Screen pixels through the screen's device context; the repaint through
// RedrawWindow, whose invalidation a program of another process then paints.
#include "ScreenPixels.h"

#include <algorithm>
#include <fstream>
#include <thread>

#include "ProgramDriver.h"

namespace morvasket::e2e {
namespace {

// The window list travels through the LPARAM as a pointer, so it must outlive the enumeration.
// Returning TRUE keeps the enumeration going; FALSE would end it at this child.
BOOL CALLBACK CollectChild(HWND child, LPARAM windows) {
    reinterpret_cast<std::vector<HWND>*>(windows)->push_back(child);
    return TRUE;
}

// Asks the window and its descendants in turn, since each keeps an update region of its own.
// GetUpdateRect with no rectangle and FALSE for erase only queries: it neither validates the
// region nor sends an erase message, so polling does not disturb the painting it waits for.
bool AnythingLeftToPaint(HWND window) {
    std::vector<HWND> windows{window};
    ::EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&windows));
    return std::any_of(windows.begin(), windows.end(),
                       [](HWND w) { return ::GetUpdateRect(w, nullptr, FALSE) != FALSE; });
}

}  // namespace

// Reads the screen and not the window's own device context, so whatever covers the client area is
// captured too.
Pixels ScreenPixelsOf(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    POINT origin{0, 0};
    ::ClientToScreen(window, &origin);
    Pixels pixels;
    pixels.width = client.right;
    pixels.height = client.bottom;
    pixels.data.assign(static_cast<std::size_t>(pixels.width) * pixels.height, 0);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels.width;
    // With a negative height, row 0 of the bitmap is the top row, so the pixel at x, y lies at y *
    // width + x, as the other functions here index it.
    info.bmiHeader.biHeight = -pixels.height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HDC screen = ::GetDC(nullptr);
    const HDC memory = ::CreateCompatibleDC(screen);
    const HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, pixels.width, pixels.height, screen, origin.x, origin.y, SRCCOPY);
    ::GdiFlush();
    // The section's memory may be read only after GDI has finished its batched drawing, hence the
    // flush above. It belongs to the bitmap, so the copy must come before DeleteObject.
    const auto* source = static_cast<const std::uint32_t*>(bits);
    // The top byte of a 32-bit BI_RGB pixel carries no colour; clearing it lets equality compare
    // colours alone.
    std::transform(source, source + pixels.data.size(), pixels.data.begin(),
                   [](std::uint32_t p) { return p & 0x00FFFFFF; });
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

// Steady means two captures about 200 ms apart are equal. At the limit the newest capture is
// returned all the same, with no sign that the picture was still changing; even a zero limit takes
// two captures.
Pixels SteadyPixelsOf(HWND window, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    Pixels last = ScreenPixelsOf(window);
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Pixels now = ScreenPixelsOf(window);
        if (now == last || std::chrono::steady_clock::now() >= end) {
            return now;
        }
        last = std::move(now);
    }
}

// RedrawWindow here only marks the areas; the owning process paints them when it handles its
// messages, so the result is awaited by polling. False means something was still unpainted at the
// limit.
bool RepaintFully(HWND window, std::chrono::milliseconds limit) {
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return WaitUntil([&] { return !AnythingLeftToPaint(window); }, limit);
}

std::string Differences(const Pixels& a, const Pixels& b) {
    if (a.width != b.width || a.height != b.height) {
        return "sizes differ: " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " +
               std::to_string(b.width) + "x" + std::to_string(b.height);
    }
    long count = 0;
    // Starts inside out so that the first difference sets all four edges. In a 100x50 picture, one
    // difference at 5, 7 gives x 5..5, y 7..7; both ends are inclusive.
    RECT box{a.width, a.height, -1, -1};
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * a.width + x;
            if (a.data[i] != b.data[i]) {
                ++count;
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x);
                box.bottom = std::max<LONG>(box.bottom, y);
            }
        }
    }
    if (count == 0) {
        return {};
    }
    return std::to_string(count) + " pixels differ, within x " + std::to_string(box.left) + ".." +
           std::to_string(box.right) + ", y " + std::to_string(box.top) + ".." + std::to_string(box.bottom);
}

void SaveBitmap(const Pixels& pixels, const std::string& path) {
    // Bitmap rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes
    // (15 + 3) & ~3 = 16.
    const int rowBytes = (pixels.width * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = pixels.width;
    header.biHeight = pixels.height;  // bottom-up
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(rowBytes * pixels.height);
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + header.biSizeImage;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    // The padding bytes at the end stay zero, as the loop below writes only the first width * 3.
    std::vector<unsigned char> row(static_cast<std::size_t>(rowBytes), 0);
    // The positive height in the header promises the bottom row first, so the top-down pixels are
    // written from the last row up.
    for (int y = pixels.height - 1; y >= 0; --y) {
        for (int x = 0; x < pixels.width; ++x) {
            const std::uint32_t p = pixels.data[static_cast<std::size_t>(y) * pixels.width + x];
            // The file wants blue, green, red: 0x112233 is stored as 33, 22, 11.
            row[static_cast<std::size_t>(x) * 3] = static_cast<unsigned char>(p & 0xFF);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<unsigned char>((p >> 8) & 0xFF);
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<unsigned char>((p >> 16) & 0xFF);
        }
        out.write(reinterpret_cast<const char*>(row.data()), rowBytes);
    }
}

}  // namespace morvasket::e2e
