#include "tests/support/TestTime.h"

#include <cstdlib>

// Only this file is built with the configured value, so changing it rebuilds nothing else.
#ifndef VANTOR_TEST_TIME_SCALE_DEFAULT
#define VANTOR_TEST_TIME_SCALE_DEFAULT "1"
#endif

double TestTimeScale()
{
    static const double scale = [] {
        const char* text = std::getenv("VANTOR_TEST_TIME_SCALE");
        if (text == nullptr || text[0] == '\0')
            text = VANTOR_TEST_TIME_SCALE_DEFAULT;
        const double value = std::atof(text);
        return value > 0.0 ? value : 1.0;
    }();
    return scale;
}
