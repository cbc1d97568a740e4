#pragma once

// A named store of variables and functions. Every Entity and EntityComponent owns one, so that the parts of
// an entity share state ("pos2d") and call each other ("OnUpdate") by name. Variables can be saved to and
// loaded from the variable file ("save.dat" holds the game's settings).
//
// Pointers handed out stay valid until the store is destroyed or DeleteAll runs.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "vantor/core/Signals.h"
#include "vantor/core/Variant.h"

class VariantDB
{
public:
    // Turns a variable's value into the form kept in the file (on save) or back (on load).
    using ValueTransform = std::function<Variant(const Variant&)>;

    VariantDB();
    virtual ~VariantDB();
    VariantDB(const VariantDB&) = delete;
    VariantDB& operator=(const VariantDB&) = delete;

    Variant* FindVariable(const std::string& name);
    // The variable, created as None when missing; never null.
    Variant* GetOrCreateVariable(const std::string& name);
    // When missing, created as a copy of `initial` (without its signal); an existing one is returned unchanged.
    Variant* GetOrCreateVariable(const std::string& name, const Variant& initial);

    FunctionSignal* FindFunction(const std::string& name);
    // Created empty when missing; never null.
    FunctionSignal* GetOrCreateFunction(const std::string& name);
    // Calls the function's handlers when it exists; creates nothing otherwise.
    void CallFunctionIfPresent(const std::string& name, VariantList* list);

    // Deletes every variable (disconnecting their listeners), then every function.
    void DeleteAll();

    size_t GetVariableCount() const { return m_variables.size(); }
    size_t GetFunctionCount() const { return m_functions.size(); }

    // Writes the variables into the variable file through a temporary file beside it, which is synced to disk and
    // replaces the old file only when every byte was written (the folder is synced after the rename); on failure
    // the old file is left as it was and false is returned.
    bool Save(const std::string& fileName, bool prefixSaveDirectory = true);
    // Reads the variable file into the variables. A missing file returns true (fileExisted false). A wrong
    // version, a damaged record (a negative or overlong length, a value cut short) or an unknown kind stops
    // loading and returns false, keeping the whole records read before it; every such file is moved aside to
    // fileName + ".damaged" (logged), so the next save writes a whole new file and the old bytes are not lost.
    bool Load(const std::string& fileName, bool* fileExisted = nullptr, bool prefixSaveDirectory = true);

    // Per-variable hook of the variable file: `toFile` gives the value written for `name` (an empty String or
    // None result leaves the variable out of the file) and `fromFile` the value stored when it is read back.
    // The file format does not change. Hooks survive DeleteAll.
    void SetFileTransform(const std::string& name, ValueTransform toFile, ValueTransform fromFile);
    void ClearFileTransform(const std::string& name);

private:
    struct FileTransform
    {
        ValueTransform toFile;
        ValueTransform fromFile;
    };

    std::unordered_map<std::string, std::unique_ptr<Variant>> m_variables;
    std::unordered_map<std::string, std::unique_ptr<FunctionSignal>> m_functions;
    std::unordered_map<std::string, FileTransform> m_fileTransforms;
};
