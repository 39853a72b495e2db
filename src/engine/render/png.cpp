/*
 * Encodes pixels as a PNG in memory, then hands the finished bytes to the output file writer.
 */
#include "engine/render/png.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine::render {

OutputOpen WritePng(const std::string& path, const std::string& what, int width, int height, int channels,
                    const uint8_t* pixels, int stride, std::string& error) {
  std::string png;
  // Captures nothing, so it converts to the plain function pointer stb takes; the target string
  // arrives as context.
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  // An encoding failure returns before WriteOutputFile, so nothing is written at path.
  if (width <= 0 || height <= 0 ||
      !stbi_write_png_to_func(append, &png, width, height, channels, pixels, stride) || png.empty()) {
    error = "cannot write " + what + " \"" + path + "\": the image cannot be encoded";
    return OutputOpen::Failed;
  }
  return WriteOutputFile(path, what, png, error);
}

}  // namespace engine::render
