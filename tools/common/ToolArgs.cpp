/*
 * Splits argv into options and positionals in one pass in the constructor. An argument starting
 * with "--" and longer than two characters is an option; if its name is in valueOptions the next
 * argument becomes its value, otherwise it is a flag with an empty value. Has, Value and IntValue
 * later look options up by name.
 */
#include "tools/common/ToolArgs.h"

#include <algorithm>
#include <cstdlib>

ToolArgs::ToolArgs(int argc, char** argv, const std::vector<std::string>& valueOptions)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // A bare "--" fails the length test and is kept as a positional.
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0)
        {
            const std::string name = arg.substr(2);
            if (std::find(valueOptions.begin(), valueOptions.end(), name) != valueOptions.end())
            {
                if (i + 1 >= argc)
                {
                    m_error = "option --" + name + " needs a value";
                    // Parsing stops at the first missing value, and Ok() then reports false.
                    return;
                }
                m_options.emplace_back(name, argv[++i]);
            }
            else
                m_options.emplace_back(name, std::string());
        }
        else
            m_positionals.push_back(arg);
    }
}

bool ToolArgs::Has(const std::string& name) const
{
    // Repeated options are all stored, but lookups return the first.
    for (const auto& option : m_options)
        if (option.first == name)
            return true;
    return false;
}

std::string ToolArgs::Value(const std::string& name, const std::string& fallback) const
{
    for (const auto& option : m_options)
        if (option.first == name)
            return option.second;
    return fallback;
}

bool ToolArgs::IntValue(const std::string& name, int fallback, int* out)
{
    if (!Has(name))
    {
        *out = fallback;
        return true;
    }
    const std::string text = Value(name);
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Rejects empty text, trailing characters such as "12px" and values outside ±1000000, which
    // keeps the cast to int in range.
    if (text.empty() || *end != 0 || value < -1000000 || value > 1000000)
    {
        m_error = "option --" + name + " needs a whole number";
        return false;
    }
    *out = static_cast<int>(value);
    return true;
}
