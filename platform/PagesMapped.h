#pragma once

#include <cstddef>

class QImage;

// madvise() over the whole pages inside [data, data + bytes); a kernel without the advice
// goes on as before (one fault per page).
void adviseWholePages(void* data, size_t bytes, int advice);

// Has the kernel map every page of `image`'s pixels, in one go and on several threads,
// instead of one fault per page as they are first written (a fresh 20 MB picture takes
// some 5 000, several milliseconds). Returns at once; waitForPixels() waits until done.
class PixelsMapped
{
public:
    explicit PixelsMapped(QImage& image);
    ~PixelsMapped(); // waits
    PixelsMapped(const PixelsMapped&) = delete;
    PixelsMapped& operator=(const PixelsMapped&) = delete;
    void waitForPixels();

private:
    struct Work;
    Work* work = nullptr;
};
