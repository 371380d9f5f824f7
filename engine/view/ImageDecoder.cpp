/*
 * Keeps one process-wide decoder in a function-local static; an empty one reads back as null.
 */
#include "engine/view/ImageDecoder.hpp"

namespace engine {
namespace {

PngDecoder& Decoder() {
    static PngDecoder decoder;
    return decoder;
}

}  // namespace

void SetPngDecoder(PngDecoder decoder) { Decoder() = std::move(decoder); }

const PngDecoder* CurrentPngDecoder() { return Decoder() ? &Decoder() : nullptr; }

}  // namespace engine
