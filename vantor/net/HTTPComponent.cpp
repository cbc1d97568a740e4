/*
 * Runs one HTTP transfer through NetHTTP for its entity and reports the outcome through the
 * owner's functions. OnAttach wires the named handlers, the parent's update and the app's
 * connection answers. Init sets the target and asks the platform for a connection.
 * OnConnectionResult starts the transfer, or retries later through a delayed "PrepareConnection".
 * OnUpdate pumps the client every frame and sends status, the finished body or the error. m_state
 * decides which handlers act: answers count only while WaitingForLink, and reports are sent only
 * while Transferring.
 */
#include "vantor/net/HTTPComponent.h"

#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Services.h"
#include "vantor/core/Variant.h"

namespace
{
// Caps counts for a Uint32 Variant, so 5,000,000,000 becomes 4,294,967,295.
uint32_t SaturatedUint32(int64_t count) { return count > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(count); }
}  // namespace

HTTPComponent::HTTPComponent() { SetName("HTTP"); }

HTTPComponent::~HTTPComponent() = default;

void HTTPComponent::OnAttach(Entity* parent)
{
    EntityComponent::OnAttach(parent);
    m_state = Attached;
    m_retries = 0;
    // Registered by name: the owner and MessageManager's delayed calls reach these handlers
    // through these names.
    Connect(*GetFunction("Init"), this, &HTTPComponent::OnInit);
    Connect(*GetFunction("AddPostData"), this, &HTTPComponent::OnAddPostData);
    Connect(*GetFunction("SetFileOutput"), this, &HTTPComponent::OnSetFileOutput);
    Connect(*GetFunction("PrepareConnection"), this, &HTTPComponent::OnPrepareConnection);
    Connect(*parent->GetFunction("OnUpdate"), this, &HTTPComponent::OnUpdate);
    Connect(BaseAppInstance()->onConnectionResult, this, &HTTPComponent::OnConnectionResult);
}

void HTTPComponent::OnInit(VariantList* list)
{
    if (!list)
        return;
    // A finished client is reset, its form data included, so nothing of the old transfer carries
    // into the new one.
    if (m_state == Done)
        m_http.Reset(true);
    m_http.SetTarget(list->Get(0).GetString(), static_cast<int32_t>(list->Get(1).GetUint32()),
                     list->Get(2).GetString());
    m_state = WaitingForLink;
    m_retries = 0;
    // Asks at once; the platform's answer arrives through OnConnectionResult.
    OnPrepareConnection(nullptr);
}

void HTTPComponent::OnAddPostData(VariantList* list)
{
    if (!list)
        return;
    m_http.AppendFormField(list->Get(0).GetString(), list->Get(1).GetString());
}

void HTTPComponent::OnSetFileOutput(VariantList* list)
{
    if (!list)
        return;
    m_outputFileName = list->Get(0).GetString();
}

void HTTPComponent::OnPrepareConnection(VariantList*)
{
    PlatformMessage message;
    message.type = PlatformRequestType::RequestConnection;
    BaseAppInstance()->PostPlatformMessage(message);
}

void HTTPComponent::OnConnectionResult(VariantList* list)
{
    // Answers carry no sender: only a component waiting for one takes it, so a running or finished transfer
    // is never restarted by another component's answer.
    if (!list || m_state != WaitingForLink)
        return;
    // The first entry holds the message type as a float; answers of other types are ignored.
    if (static_cast<int32_t>(list->Get(0).GetFloat()) != static_cast<int32_t>(MessageType::ConnectionResult))
        return;
    int32_t result = static_cast<int32_t>(list->Get(1).GetVector2().x);

    if (result == static_cast<int32_t>(ConnectionResult::LinkUp))
    {
        m_state = Transferring;
        // The file is opened first, so that a failed open sends nothing; the next update reports the error.
        if (!m_outputFileName.empty() && !m_http.OpenOutputFile(m_outputFileName))
            return;
        m_http.Start();
        return;
    }
    if (result == static_cast<int32_t>(ConnectionResult::LinkNotReady) && m_retries < kMaxRetries)
    {
        // At most 16 retries, one every 1000 ms: the answer that arrives once m_retries has
        // reached 16 falls through to LinkUnavailable.
        m_retries++;
        MessageManagerInstance()->CallComponentFunctionLater(this, kRetryDelayMs, "PrepareConnection", nullptr,
                                                             GetPreferredTiming());
        return;
    }
    // Running out of retries is not logged; any other answer is logged before the failure.
    if (result != static_cast<int32_t>(ConnectionResult::LinkNotReady))
        DebugLog("The connection request was answered with %d", result);
    ReportFailure(NetHTTP::LinkUnavailable);
}

void HTTPComponent::OnUpdate(VariantList*)
{
    // The client is updated in every state, so its socket keeps being pumped; only Transferring
    // reports anything.
    m_http.Update();
    if (m_state != Transferring)
        return;

    // Checked before the state, so a failed output-file open at link-up, which leaves the client
    // failed, is reported here.
    if (m_http.GetError() != NetHTTP::None)
    {
        ReportFailure(static_cast<uint32_t>(m_http.GetError()));
        return;
    }
    if (m_http.GetState() == NetHTTP::Active)
    {
        VariantList status(Variant(SaturatedUint32(m_http.GetContentLength())),
                           Variant(SaturatedUint32(m_http.GetReceivedByteCount())), Variant(this));
        GetVariantDB()->CallFunctionIfPresent("OnStatusUpdate", &status);
        return;
    }
    if (m_http.GetState() == NetHTTP::Finished)
    {
        DebugLog("Downloaded %lld bytes", static_cast<long long>(m_http.GetReceivedByteCount()));
        // Done is set before the handler runs, so a later Init from it resets the client first.
        m_state = Done;
        const uint8_t* body = m_http.GetBody();
        VariantList finish(Variant(std::string()), Variant(this));
        // The body is its bytes, 0 bytes among them; copied once, since a reply may be many megabytes.
        if (body)
            finish.Get(0).Assign(std::string(reinterpret_cast<const char*>(body), m_http.GetBodySize()));
        // Last use of this component here: the owner may delete it from the handler.
        GetVariantDB()->CallFunctionIfPresent("OnFinish", &finish);
    }
}

void HTTPComponent::ReportFailure(uint32_t code)
{
    // Done before the handler, so any later answer is ignored and an Init from the handler starts
    // a fresh transfer.
    m_state = Done;
    VariantList error(Variant(code), Variant(this));
    GetVariantDB()->CallFunctionIfPresent("OnError", &error);
}
