// The chip's two blits. Each function takes a whole packet, from its first word.
#pragma once

#include "chip/chip.h"

namespace zsim::chip {

inline constexpr uint32_t fill_blit_command = 0x4BCC8C00;
inline constexpr uint32_t fill_blit_words = 6;
inline constexpr uint32_t host_blit_command = 0x4BCC0C40;
inline constexpr uint32_t host_blit_header_words = 5;

// Fills a rectangle of a colour or depth buffer, changing only the bits of the mask.
void fill_blit(ChipBus& bus, std::span<const uint32_t> packet, uint32_t mask);

// The words of texels that follow this header.
uint64_t host_blit_data_words(std::span<const uint32_t> header);

// Copies the packet's texels into a texture or palette.
void host_blit(ChipBus& bus, std::span<const uint32_t> packet);

}  // namespace zsim::chip
