#pragma once

#include <cstdint>
#include <string>

#include "vantor/core/EntityComponent.h"
#include "vantor/net/NetHTTP.h"

class Entity;
class VariantList;

// Runs one HTTP transfer for its entity. The owner connects to the component's "OnFinish" ([0] the body as a
// String of all its bytes, 0 bytes too, "" when it went to a file; [1] component), "OnError" ([0] code,
// [1] component) and "OnStatusUpdate" ([0] content length, [1] bytes received, [2] component; counts past the
// largest Uint32 show as that), fills in the request with "SetFileOutput" and "AddPostData", and calls "Init"
// ([0] host, [1] port, [2] path) last. The transfer starts when the platform answers the connection request,
// and is driven by the parent's "OnUpdate". Errors are the codes of NetHTTP::Error; a connection the platform
// refused or never readied through every retry is LinkUnavailable.
class HTTPComponent : public EntityComponent
{
public:
    enum ComponentState : int32_t
    {
        Attached = 0,
        WaitingForLink = 1,
        Transferring = 2,
        Done = 3
    };

    static constexpr int32_t kMaxRetries = 16;
    static constexpr uint32_t kRetryDelayMs = 1000;

    HTTPComponent();
    ~HTTPComponent() override;

    void OnAttach(Entity* parent) override;

    NetHTTP& GetNetHTTP() { return m_http; }
    int32_t GetComponentState() const { return m_state; }
    int32_t GetRetryCount() const { return m_retries; }

private:
    void OnInit(VariantList* list);
    void OnAddPostData(VariantList* list);
    void OnSetFileOutput(VariantList* list);
    void OnPrepareConnection(VariantList* list);
    void OnUpdate(VariantList* list);
    void OnConnectionResult(VariantList* list);
    void ReportFailure(uint32_t code);

    NetHTTP m_http;
    int32_t m_state = Attached;
    int32_t m_retries = 0;
    std::string m_outputFileName;
};
