#pragma once

#include <string>
#include <vector>

// Minimal command-line parsing for the asset tools: "--name" flags, "--name value" options, positionals.
class ToolArgs
{
public:
    // `valueOptions` lists the options that take a value.
    ToolArgs(int argc, char** argv, const std::vector<std::string>& valueOptions);

    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    bool Has(const std::string& name) const;
    std::string Value(const std::string& name, const std::string& fallback = std::string()) const;
    // Parses an integer option; false (and an error) when it is not a whole number.
    bool IntValue(const std::string& name, int fallback, int* out);
    const std::vector<std::string>& Positionals() const { return m_positionals; }

private:
    std::vector<std::pair<std::string, std::string>> m_options;
    std::vector<std::string> m_positionals;
    std::string m_error;
};
