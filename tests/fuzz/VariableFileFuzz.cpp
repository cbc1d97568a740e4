// The variable file ("save.dat") as the game loads it, with the sealed password record opened on the way.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "source/App.h"
#include "tests/fuzz/FuzzFolder.h"
#include "vantor/core/Services.h"

namespace
{
App* g_fuzzApp = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A private working folder: the game reads "save.dat" from it and keeps its key file there.
    const std::string& folder = EnterFuzzFolder();
    g_fuzzApp = static_cast<App*>(BaseAppInstance());
    g_fuzzApp->SetPasswordKeyFile(folder + "/save.key");
    // One saved password, so the key exists and sealed records are opened with it.
    g_fuzzApp->LoadSaveVariables();
    g_fuzzApp->GetSaveVars().GetOrCreateVariable("krellid_password")->Assign(std::string("hunter2"));
    if (!g_fuzzApp->SaveSaveVariables())
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    FILE* file = fopen("save.dat", "wb");
    if (!file)
        abort();
    if (size > 0)
        fwrite(data, 1, size, file);
    fclose(file);
    g_fuzzApp->GetSaveVars().DeleteAll();
    g_fuzzApp->LoadSaveVariables();
    return 0;
}
