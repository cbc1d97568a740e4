#pragma once

#include <cstdint>
#include <string>

#include "vantor/core/EntityComponent.h"

class HTTPComponent;
class VariantList;

// Downloads one item file into the cache folder through an HTTP component on its entity ("DownloadFile").
// The body is written next to its target as name + ".part" and replaces "cache/" + name only once its hash
// matches the expected one, so a failed or damaged transfer never spoils a good copy. Reports through its own
// functions "OnFinish" ([0] the name) and "OnError" ([0] the error code of NetHTTP::Error, ContentMismatch for a
// hash mismatch).
// Deleting the component (or its entity) abandons the transfer and removes the temporary file.
class DownloadFileComponent : public EntityComponent
{
public:
    // Item files are always fetched from port 80 of the content host.
    static constexpr uint32_t kContentPort = 80;

    DownloadFileComponent();
    ~DownloadFileComponent() override;

    void OnAttach(Entity* parent) override;

    // name: the file relative to the cache folder (it must have passed IsSafeRelativeName); urlPath: the path
    // on the host, without the leading "/".
    void Start(const std::string& name, const std::string& host, const std::string& urlPath, uint32_t expectedHash);

    const std::string& GetFileName() const { return m_name; }

private:
    void OnHttpFinish(VariantList* list);
    void OnHttpError(VariantList* list);
    void Report(const char* function, const Variant& value);

    std::string m_name;
    std::string m_targetPath;
    std::string m_partPath;
    uint32_t m_expectedHash = 0;
    // The transfer's component on the same entity; OnHttpFinish comes from it alone.
    HTTPComponent* m_http = nullptr;
};
