#pragma once

#include <cstdint>
#include <vector>

// The avatar's and touching's sounds, mono 16-bit at the given rate; each is short and its own.
std::vector<int16_t> SynthesiseJump(int32_t rate);
std::vector<int16_t> SynthesisePunch(int32_t rate);
std::vector<int16_t> SynthesisePunchMiss(int32_t rate);
std::vector<int16_t> SynthesiseBurn(int32_t rate);
std::vector<int16_t> SynthesiseScream(int32_t rate);
std::vector<int16_t> SynthesiseChangeClothes(int32_t rate);
std::vector<int16_t> SynthesiseTreeHarvest(int32_t rate);
std::vector<int16_t> SynthesiseCantPlace(int32_t rate);
