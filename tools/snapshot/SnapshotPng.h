#pragma once

#include <cstdint>
#include <vector>

// Writes width x height colour words (top row first) as an 8-bit RGB PNG. A
// window shows no alpha, so neither does the picture. False on any failure.
bool WriteSnapshotPng(const char* path, int width, int height, const std::vector<uint32_t>& pixels);
