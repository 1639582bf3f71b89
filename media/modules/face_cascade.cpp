/*
 * Puts OpenCV's cascade classifier behind three C functions that share an opaque pointer: open
 * creates the classifier, detect borrows it for a search, and close deletes it. OpenCV exceptions
 * from loading and searching are caught here and become null or -1, since callers across a C
 * interface see only return values.
 */
#include "media/modules/face_cascade.h"

#include <opencv2/core.hpp>
#include <opencv2/objdetect.hpp>

#include <memory>
#include <vector>

extern "C" {

__attribute__((visibility("default"))) void* korvane_face_cascade_open(const char* path) {
    auto cascade = std::make_unique<cv::CascadeClassifier>();
    try {
        if (!cascade->load(path)) return nullptr;
    } catch (const cv::Exception&) {
        return nullptr;
    }
    // From here the caller owns the classifier; on the failing paths above the unique_ptr frees
    // it.
    return cascade.release();
}

__attribute__((visibility("default"))) int korvane_face_cascade_detect(void* cascade, const std::uint8_t* pixels,
                                                                       int width, int height, int min_side,
                                                                       double factor, std::int32_t* boxes,
                                                                       int capacity) {
    // OpenCV only reads the picture; the const_cast never leads to a write.
    const cv::Mat mat(height, width, CV_8UC1, const_cast<std::uint8_t*>(pixels));
    std::vector<cv::Rect> found;
    try {
        // OpenCV wants a scale step above 1, so a shrink `factor` of 0.8 is passed as 1.25.
        static_cast<cv::CascadeClassifier*>(cascade)->detectMultiScale(mat, found, 1.0 / factor, 3, 0,
                                                                       cv::Size(min_side, min_side));
    } catch (const cv::Exception&) {
        return -1;
    }
    const int count = static_cast<int>(found.size());
    for (int i = 0; i < count && i < capacity; ++i) {
        boxes[4 * i] = found[i].x;
        boxes[4 * i + 1] = found[i].y;
        boxes[4 * i + 2] = found[i].width;
        boxes[4 * i + 3] = found[i].height;
    }
    return count;
}

__attribute__((visibility("default"))) void korvane_face_cascade_close(void* cascade) {
    delete static_cast<cv::CascadeClassifier*>(cascade);
}
}
