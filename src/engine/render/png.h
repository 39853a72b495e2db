#pragma once
// PNG files written as outputs (engine/io/output_file.h): the image is encoded in memory and
// every write of the file is checked, so a full disk is an error, not an empty picture.
#include <cstdint>
#include <string>

#include "engine/io/output_file.h"

namespace engine::render {

// `channels` bytes a pixel (3 or 4), rows top-down, `stride` bytes apart. `what` names the
// file in `error` ("screenshot", "plot").
OutputOpen WritePng(const std::string& path, const std::string& what, int width, int height, int channels,
                    const uint8_t* pixels, int stride, std::string& error);

}  // namespace engine::render
