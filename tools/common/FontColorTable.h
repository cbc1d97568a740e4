#pragma once

#include <vector>

#include "tools/common/QVFontWriter.h"

// The colour codes every font file carries. The first entry is the default text colour (white).
const std::vector<QVFontColor>& DefaultFontColorTable();
