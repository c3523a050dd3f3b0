#pragma once

// The body serial number that many cameras keep only in their maker notes
// (tag MakerNote, 0x927C, of the EXIF directory): Canon (tag 0x000C, a number
// written with ten digits), Nikon (0x001D, or 0x00A0
// of older bodies, behind the note's own TIFF header), Fujifilm (0x0010),
// Panasonic (0x0025) and Olympus / OM System (the Equipment directory's
// 0x0101). Sony encrypts its serial; it is not read.
//
// Every read stays inside the TIFF block that holds the note. Pure function;
// any thread.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velmora {

// The serial number of the maker note that lies at `noteOffset` (`noteLength`
// bytes) of the TIFF block `block` (whose byte order is `bigEndian`), written
// by a camera whose Make is `make`. Empty when the note is of another maker
// or kind, is malformed, or records none.
std::string MakerNoteSerial(std::string_view make, std::span<const std::uint8_t> block,
                            std::size_t noteOffset, std::size_t noteLength, bool bigEndian);

} // namespace velmora
