/*
 * Maps an amount to its denomination's index by a linear search.
 */
#include "source/Server/GemValues.h"

int32_t GemValues[5] = {1, 5, 10, 50, 100};

int32_t GetGemIndex(int32_t amount)
{
    for (int32_t i = 0; i < 5; i++)
    {
        if (GemValues[i] == amount)
            return i;
    }
    return 0;
}
