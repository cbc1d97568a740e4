#include "source/Component/DownloadFileComponent.h"

#include <cstdio>

#include "source/CacheFolder.h"
#include "vantor/core/Entity.h"
#include "vantor/core/FileManager.h"
#include "vantor/core/Logging.h"
#include "vantor/core/MathTypes.h"
#include "vantor/core/Variant.h"
#include "vantor/net/HTTPComponent.h"
#include "vantor/platform/PlatformServices.h"

namespace
{
const char* const kPartSuffix = ".part";
}  // namespace

DownloadFileComponent::DownloadFileComponent() { SetName("DownloadFile"); }

DownloadFileComponent::~DownloadFileComponent()
{
    // An abandoned transfer: the HTTP component removes a file it still has open, this removes one that
    // arrived but was not yet moved into place.
    if (!m_partPath.empty() && IsFilePresent(m_partPath))
        DeleteLocalFile(m_partPath, false);
}

void DownloadFileComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    parent->GetVarWithDefault("pos2d", Variant(Vector2(0, 0)));
}

void DownloadFileComponent::Start(const std::string& name, const std::string& host, const std::string& urlPath,
                                  uint32_t expectedHash)
{
    Entity* entity = GetParent();
    if (!entity)
        return;
    m_name = name;
    m_expectedHash = expectedHash;

    entity->DeleteComponentByName("HTTP");
    HTTPComponent* http = static_cast<HTTPComponent*>(entity->AttachComponent(new HTTPComponent()));
    m_http = http;

    const std::string cacheName = "cache/" + name;
    const size_t slash = cacheName.rfind('/');
    MakeDirectoryPath(GetCacheRootDirectory(), cacheName.substr(0, slash));
    m_targetPath = GetCachePath(name);
    m_partPath = m_targetPath + kPartSuffix;

    Connect(*http->GetFunction("OnFinish"), this, &DownloadFileComponent::OnHttpFinish);
    Connect(*http->GetFunction("OnError"), this, &DownloadFileComponent::OnHttpError);

    VariantList output{Variant(m_partPath)};
    (*http->GetFunction("SetFileOutput"))(&output);
    VariantList init{Variant(host), Variant(kContentPort), Variant(urlPath)};
    (*http->GetFunction("Init"))(&init);
}

void DownloadFileComponent::OnHttpFinish(VariantList*)
{
    // Hashed as it was written: a file of any size is checked without being read again.
    const uint32_t actual = m_http->GetNetHTTP().GetFileHash();
    if (actual != m_expectedHash)
    {
        DebugLog("Downloaded %s hashes to %u, expected %u; discarding it", m_name.c_str(), actual, m_expectedHash);
        DeleteLocalFile(m_partPath, false);
        m_partPath.clear();
        Report("OnError", Variant(static_cast<uint32_t>(NetHTTP::ContentMismatch)));
        return;
    }
    if (std::rename(m_partPath.c_str(), m_targetPath.c_str()) != 0)
    {
        DebugLog("Could not move %s into place", m_name.c_str());
        DeleteLocalFile(m_partPath, false);
        m_partPath.clear();
        Report("OnError", Variant(static_cast<uint32_t>(NetHTTP::FileError)));
        return;
    }
    m_partPath.clear();
    Report("OnFinish", Variant(m_name));
}

void DownloadFileComponent::OnHttpError(VariantList* list)
{
    // The HTTP client has already removed its partial file.
    m_partPath.clear();
    Report("OnError", Variant(list ? list->Get(0).GetUint32() : 0u));
}

void DownloadFileComponent::Report(const char* function, const Variant& value)
{
    VariantList list(value, Variant(this));
    // Last use of this component here: the handler may delete it.
    GetVariantDB()->CallFunctionIfPresent(function, &list);
}
