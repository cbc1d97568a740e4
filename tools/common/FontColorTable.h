#pragma once

#include <vector>

#include "common/QVFontWriter.h"

// The colour codes every font file carries. The first entry is the default text colour (white).
const std::vector<QVFontColor>& DefaultFontColorTable();
