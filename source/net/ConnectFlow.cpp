/*
 * Runs the client's way into the game: a posted HTTP request asks the address service for the game
 * server, the ENet client connects to it, and once the logon is accepted the cached item table is
 * checked or fetched again, the item files are listed, checked and downloaded, and "enter_game" is
 * sent. Each attempt gets a number that its HTTP callbacks capture. Once EndAttempt marks an
 * attempt ended, late results of that attempt are dropped. Reading the address reply, listing
 * files and checking them are spread over frames through onUpdate hooks. Downloads run one after
 * another, each in its own "Downloader" entity that the flow tracks through the entity's destroyed
 * signal.
 */
#include "source/net/ConnectFlow.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

#include "source/CacheFolder.h"
#include "source/Component/DownloadFileComponent.h"
#include "source/Server/ItemFileList.h"
#include "source/Server/ItemInfoManager.h"
#include "source/gui/BackKey.h"
#include "source/gui/ConsoleLoggers.h"
#include "source/gui/MenuBlocks.h"
#include "source/gui/MenuLayout.h"
#include "source/gui/ScreenLayout.h"
#include "source/gui/OnlineMenu.h"
#include "source/gui/WorldSelectMenu.h"
#include "source/gui/ConsoleWindow.h"
#include "source/net/ConnectEnvironment.h"
#include "source/net/ENetClient.h"
#include "source/net/NetMessage.h"
#include "source/net/ServerAddressReply.h"
#include "vantor/core/BaseApp.h"
#include "vantor/core/Entity.h"
#include "vantor/core/FileManager.h"
#include "vantor/core/HashUtils.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Services.h"
#include "vantor/core/TextUtils.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/EntityAccessors.h"
#include "vantor/gui/EntityFactories.h"
#include "vantor/gui/EntityLayout.h"
#include "vantor/gui/EntityUtils.h"
#include "vantor/net/HTTPComponent.h"
#include "vantor/net/NetHTTP.h"
#include "vantor/platform/PlatformServices.h"
#include "vantor/platform/PlatformState.h"
#include "vantor/platform/ScreenScaling.h"

namespace
{
// StartConnection marks every earlier overlay of this name for deletion before it adds a new one.
const char* const kOverlayName = "InitConnection";
const char* const kDownloaderName = "Downloader";
// This serves as both the button's name and its label, and OnInitConnectionCancel compares the
// clicked entity's name against it.
const char* const kCancelName = "Cancel";
const char* const kOverlayImage = "interface/large/generic_menu.qvtex";
// Set on the overlay once it fades out.
const char* const kClosingVar = "closing";
// Posted as the "api" field, next to "version" and "platform".
const char* const kApiVersion = "1";
// A file written to "items.dat" first goes to "items.dat.tmp".
const char* const kTempSuffix = ".tmp";

// Player-facing lines that are not formats of their own (server texts, fixed error lines).
void ConsoleText(const std::string& text) { LogToConsole("%s", text.c_str()); }

// Without a client or a peer, the text is dropped without a word.
void SendAction(ENetClient* client, const std::string& text)
{
    if (client && client->GetPeer())
        SendTextPacket(NetMessageKind::ActionText, text, client->GetPeer());
}

Entity* FindGui()
{
    Entity* root = GetRootEntity();
    return root ? root->FindEntityByName("GUI") : nullptr;
}

// The live overlay; one marked for deletion does not count.
Entity* FindOverlay()
{
    Entity* gui = FindGui();
    return gui ? gui->FindEntityByName(kOverlayName) : nullptr;
}

// The overlay must not be null. Only CloseInitConnection sets the variable to 1.
bool IsClosing(Entity* overlay) { return overlay->GetVar(kClosingVar)->GetUint32() == 1; }

// Each error code of a transfer has its own line.
std::string ErrorLine(uint32_t code)
{
    // Any code not listed here, for example 42, gives the line "Download failed (error 42)".
    switch (code)
    {
    case NetHTTP::ConnectFailed:
        return "`4Can't find website.  Bad url?";
    case NetHTTP::TimedOut:
        return "`4Connection timed out. Try Later?";
    case NetHTTP::FileError:
        return "`4Error writing file.  Out of space?";
    case NetHTTP::NotFound:
        return "`4Server gave a 404: File not found. Bad url?";
    case NetHTTP::BadStatus:
        return "`4The server gave an error.  Try again later?``";
    case NetHTTP::TooManyRedirects:
        return "`4The website sent us around in circles.  Bad url?``";
    case NetHTTP::TooLarge:
        return "`4The download was too large.``";
    case NetHTTP::LinkUnavailable:
        return "`4Unable to connect to the network.``";
    case NetHTTP::ContentMismatch:
        return "`4Downloaded file was damaged.  Try again later?``";
    default:
        return "`4Download failed (error " + std::to_string(code) + ").``";
    }
}

// Writes the whole buffer next to path and renames it into place, so a failed write leaves the old file.
bool WriteFileInPlace(const std::string& path, const uint8_t* data, size_t size)
{
    const std::string temporary = path + kTempSuffix;
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    // The file is closed even after a short write, so the handle is released. Both results are
    // checked before the rename.
    const bool written = std::fwrite(data, 1, size, file) == size;
    const bool closed = std::fclose(file) == 0;
    // The rename is tried only when the write and the close both succeeded. Any failure removes
    // the temporary copy, so the old file stays.
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        DeleteLocalFile(temporary, false);
        return false;
    }
    return true;
}

// The picture over the screen and Cancel inside its frame, for the screen's size.
void LayOutConnectingScreen(Entity* overlay)
{
    FillScreenWithPicture(overlay);
    const Rect frame = GenericMenuFrameInterior(GetScreenWidthF(), GetScreenHeightF());
    // Cancel's spot (100, 630) is in 1024x768 design units, mapped to the screen and kept inside
    // the frame.
    PlaceStandardMenuButton(overlay->FindEntityByName(kCancelName), MapFrom1024x768(100, 630), 9.0f, &frame);
}
}  // namespace

// The environment is held by reference, so it must outlive the flow.
ConnectFlow::ConnectFlow(ConnectEnvironment& environment) : m_environment(environment) {}

ConnectFlow::~ConnectFlow()
{
    // The hooked lambdas capture this, so a signal that fires after destruction would otherwise
    // reach a freed flow.
    m_downloaderGone.disconnect();
    m_addressReading.disconnect();
    m_fileCheckUpdate.disconnect();
}

void ConnectFlow::StartConnection()
{
    Entity* root = GetRootEntity();
    if (!root)
        return;
    // The old attempt is ended before the number goes up, so its callbacks no longer match. If
    // that attempt had already ended, this call does nothing.
    EndAttempt("a new attempt begins");
    // The first attempt becomes 1, and 0 means none has started, which EndAttempt uses to skip its
    // log line.
    m_attemptId++;
    m_attemptEnded = false;
    // A fresh attempt must accept its first logon acceptance, so the repeat guard in CheckItemData
    // is cleared.
    m_logonAccepted = false;
    KillWorldSelectMenu();
    CreateConsoleLog();
    LogToConsole("Getting `wserver address``...");

    root->MarkChildrenForDeletionByName(kOverlayName, true);
    m_environment.ResetWorld(true);

    Entity* gui = FindGui();
    if (!gui)
        return;
    Entity* overlay = AddImageEntity(gui, kOverlayName, kOverlayImage, 0, 0);
    if (!overlay)
        return;
    ScaleEntityToSize(overlay, GetScreenWidthF(), GetScreenHeightF(), false, false);

    HTTPComponent* http = static_cast<HTTPComponent*>(overlay->AttachComponent(new HTTPComponent()));
    char version[16];
    // Two decimals are written, for example 4.5 becomes "4.50". The 16-byte buffer holds that.
    snprintf(version, sizeof(version), "%.2f", m_environment.GetVersion());
    const std::pair<const char*, std::string> fields[] = {
        {"version", version}, {"platform", std::to_string(GetActivePlatformId())}, {"api", kApiVersion}};
    // Each field is posted as a name/value pair before Init is given the host, the port and the
    // path.
    for (const auto& field : fields)
    {
        VariantList post(Variant(field.first), Variant(field.second));
        (*http->GetFunction("AddPostData"))(&post);
    }
    // The listeners keep the attempt number as it is now, not the flow's later one.
    ListenToAddressRequest(http, m_attemptId);
    http->GetFunction("OnStatusUpdate");
    VariantList init(Variant(m_environment.GetServiceHost()),
                     Variant(static_cast<uint32_t>(m_environment.GetServicePort())), Variant(kServicePath));
    (*http->GetFunction("Init"))(&init);

    Entity* cancel =
        AddStandardMenuButton(overlay, kCancelName, MapXFrom1024(100), MapYFrom768(630), kCancelName, nullptr);
    if (cancel)
    {
        // Held by the flow, not by the address request, which Cancel ends.
        Connect(*cancel->GetFunction("OnButtonSelected"), this, &ConnectFlow::OnInitConnectionCancel);
        // The back key works the same as pressing Cancel.
        TakeBackKeyWithButton(overlay, cancel);
    }
    LayOutScreen(overlay, &LayOutConnectingScreen);
    SlideEntityAcrossScreen(overlay, true, kOverlaySlideMs, 0);
}

void ConnectFlow::ListenToAddressRequest(HTTPComponent* http, uint32_t attempt)
{
    // The overlay's components die with it; so do these connections. Until then a report may still come for an
    // attempt that has ended.
    http->Connect(*http->GetFunction("OnError"), [this, attempt](VariantList* list) {
        // The captured attempt is checked against the flow's current state each time a report
        // arrives.
        if (!IsAttemptLive(attempt))
        {
            DebugLog("Dropping the address request error of ended connection attempt %u", attempt);
            return;
        }
        OnAddressRequestError(list);
    });
    http->Connect(*http->GetFunction("OnFinish"), [this, attempt](VariantList* list) {
        if (!IsAttemptLive(attempt))
        {
            DebugLog("Dropping the server address of ended connection attempt %u", attempt);
            return;
        }
        OnServerAddressReply(list);
    });
}

void ConnectFlow::OnServerAddressReply(VariantList* list)
{
    if (!list)
        return;
    m_addressReading.disconnect();
    // The reply text is the list's first item. The reader consumes it in pieces of
    // kAddressReplyBytesPerFrame bytes.
    m_addressReader = std::make_unique<ServerAddressReplyReader>(list->Get(0).GetString());
    // The reader can outlive its attempt, so the attempt it belongs to is kept beside it.
    m_addressReaderAttempt = m_attemptId;
    // A reply read whole in this call needs no frame hook. Otherwise each frame reads more until
    // the reply is done. The earlier hook was dropped above, so two hooks never read at once.
    if (!ReadAddressReply())
        m_addressReading = Connect(BaseAppInstance()->onUpdate, [this](VariantList*) { ReadAddressReply(); });
}

bool ConnectFlow::ReadAddressReply()
{
    if (!m_addressReader)
        return true;
    const bool live = IsAttemptLive(m_addressReaderAttempt);
    // A reader whose attempt has ended skips reading and is finished at once.
    if (live && !m_addressReader->Read(kAddressReplyBytesPerFrame))
        return false;
    if (!live)
        DebugLog("Dropping the server address of ended connection attempt %u", m_addressReaderAttempt);
    // The reply is taken even when it will be dropped, so the reader and the hook are cleared in
    // one place.
    ServerAddressReply reply = m_addressReader->TakeReply();
    m_addressReader.reset();
    m_addressReading.disconnect();
    if (live)
        UseServerAddress(std::move(reply));
    return true;
}

void ConnectFlow::UseServerAddress(ServerAddressReply reply)
{
    // The override replaces only the server. The port still comes from the reply.
    const std::string serverOverride = m_environment.GetServerOverride();
    if (!serverOverride.empty())
        reply.server = serverOverride;
    // A maintenance text wins over any address: it is shown, and no connection is made.
    if (!reply.maint.empty())
    {
        ConsoleText(reply.maint);
        return;
    }
    if (reply.server.empty() || !reply.HasUsablePort())
    {
        LogToConsole("`4Bad server address from the web service.``");
        return;
    }
    LogToConsole("Located server, connecting to `w%s``:`w%d``", reply.server.c_str(), reply.port);
    // Before the app's first frame there is no client, so only the log line appears.
    if (ENetClient* client = m_environment.GetClient())
        client->Connect(reply.server, static_cast<uint32_t>(reply.port));
}

void ConnectFlow::OnAddressRequestError(VariantList* list)
{
    // A missing list is reported as code 0.
    ConsoleText(ErrorLine(list ? list->Get(0).GetUint32() : 0));
}

void ConnectFlow::OnInitConnectionCancel(VariantList* list)
{
    // The clicked entity is the list's second item.
    Entity* clicked = list ? list->Get(1).GetEntity() : nullptr;
    if (!clicked)
        return;
    const Vector2 pos = clicked->GetVar("pos2d")->GetVector2();
    DebugLog("Clicked %s entity at %s", clicked->GetName().c_str(), Vector2ToText(pos.x, pos.y).c_str());
    // Any other entity that reaches this handler is only logged.
    if (clicked->GetName() != kCancelName)
        return;
    LogToConsole("Canceled logon.");
    ReturnToLogonMenu("the player cancelled it");
}

void ConnectFlow::LeaveConnection(const std::string& why)
{
    EndAttempt(why);
    // The attempt is ended before the disconnect.
    if (ENetClient* client = m_environment.GetClient())
        client->Disconnect();
}

void ConnectFlow::ReturnToLogonMenu(const std::string& why)
{
    LeaveConnection(why);
    // The world is reset with keepHud false here, where StartConnection passes true.
    m_environment.ResetWorld(false);
    m_environment.RemoveTouchHandler();
    KillWorldSelectMenu();
    CreateOnlineMenu(FindGui());
    RemoveConsoleLog();
    // The overlay fades only after the online menu and the console are dealt with.
    CloseInitConnection();
}

void ConnectFlow::CheckItemData(uint32_t serverHash, const std::string& contentHost, const std::string& contentPath)
{
    if (m_chainRunning)
    {
        DebugLog("Ignoring a repeated logon acceptance while items update");
        return;
    }
    // Once the chain has ended the game is entered: a second acceptance of the same logon would reload the item
    // table under the world and enter the game again.
    const ENetClient* client = m_environment.GetClient();
    // The count of logons sent tells which logon was accepted. With no client it is 0.
    const uint32_t logon = client ? client->GetLogonsSent() : 0;
    // A later logon, which has a higher count, is processed again even after an earlier chain has
    // ended.
    if (m_logonAccepted && logon == m_acceptedLogon)
    {
        DebugLog("Ignoring a repeated acceptance of the same logon");
        return;
    }
    m_logonAccepted = true;
    m_acceptedLogon = logon;
    m_chainRunning = true;
    DebugLog("Processing connection...");
    m_contentHost = contentHost;
    m_contentPath = contentPath;

    int32_t size = 0;
    const std::string path = GetCachePath(kItemDataFile);
    uint8_t* data = IsFilePresent(path) ? FileManagerInstance()->LoadFile(path, &size, false, false) : nullptr;
    // A missing file never matches, whatever the server's hash. The buffer ends in a 0 byte, so an empty file
    // hashes as the empty text.
    const bool current = data && ComputeStringHash(data, size) == serverHash &&
                         m_environment.GetItems().Load(data, static_cast<size_t>(size));
    // The buffer is freed on every path.
    delete[] data;
    if (current)
    {
        StartItemDownloads();
        return;
    }
    // This flag lets ReceiveItemData take the reply that follows.
    m_awaitingItemData = true;
    SendAction(m_environment.GetClient(), "action|refresh_item_data\n");
}

void ConnectFlow::ReceiveItemData(const uint8_t* data, size_t size)
{
    // Data that comes unasked would replace the table under the loaded world and enter the game a second time.
    if (!m_awaitingItemData)
    {
        DebugLog("Ignoring %d bytes of item data nobody asked for", static_cast<int32_t>(size));
        return;
    }
    // A damaged copy leaves the flag set, so a later good copy is still accepted.
    if (!m_environment.GetItems().Load(data, size))
    {
        DebugLog("Item data of %d bytes is damaged, ignoring it", static_cast<int32_t>(size));
        LogToConsole("`4The server's item data is damaged.``");
        return;
    }
    // The flag is cleared only after a good load, so a second copy is refused.
    m_awaitingItemData = false;
    const std::string path = GetCachePath(kItemDataFile);
    if (!WriteFileInPlace(path, data, size))
    {
        LogToConsole("Error writing %s.  Who knows what's going to happen now!", path.c_str());
        return;
    }
    StartItemDownloads();
}

void ConnectFlow::StartItemDownloads()
{
    m_chainRunning = true;
    // One chain at a time: a check or transfer of an earlier round is abandoned.
    StopFileCheck();
    DeleteDownloader();
    m_queue.clear();
    // Each round lists the files again from the table just loaded.
    m_fileList.reset(new ItemFileList());
    // The first step now: a few files, with small cached copies, are checked at once.
    AdvanceFileCheck();
    // The hook is connected only while listing or checking is still under way after the first
    // step. If the first step finished everything, the downloads have already begun.
    if (IsCheckingItemFiles())
    {
        if (BaseApp* app = BaseAppInstance())
            m_fileCheckUpdate = Connect(app->onUpdate, [this](VariantList*) { AdvanceFileCheck(); });
    }
}

void ConnectFlow::AdvanceFileCheck()
{
    // While the list is made, a frame takes one step of it and more while it has spent less than its share; a list
    // done in one step (a few files) goes on to their check in the same frame.
    if (m_fileList)
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        // The budget is refilled before each step.
        size_t work = ItemFileList::kWorkPerStep;
        bool listed = m_fileList->Advance(m_environment.GetItems(), work);
        const bool oneStep = listed;
        // Steps repeat until the list is done or the frame's share of time is spent. For example,
        // a list that needs 5 steps, with time for 3, goes on in the next frame.
        while (!listed && Clock::now() - start < kItemFileListTimePerFrame)
        {
            work = ItemFileList::kWorkPerStep;
            listed = m_fileList->Advance(m_environment.GetItems(), work);
        }
        if (!listed)
            return;
        m_fileCheck.reset(new ItemFileCheck(m_fileList->TakeRecords()));
        m_fileList.reset();
        // A list that took several steps starts its check in the next frame, so this frame runs no
        // longer.
        if (!oneStep)
            return;
    }
    // A false result means the check is not finished yet. It goes on in a later frame through the
    // hook.
    if (!m_fileCheck || !m_fileCheck->Advance(ItemFileCheck::kBytesPerStep))
        return;
    // The check is moved out so the flow no longer counts as checking. It is freed when the
    // function returns.
    const std::unique_ptr<ItemFileCheck> check = std::move(m_fileCheck);
    m_fileCheckUpdate.disconnect();
    m_queue = check->TakeRecords();
    // Only the records that need an update are kept.
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                 [](const DownloadRecord& record) { return !record.needsUpdate; }),
                  m_queue.end());
    // The total is fixed here and numbers the downloads that follow.
    m_downloadTotal = static_cast<int32_t>(m_queue.size());
    DebugLog("We'll need to update %d files.", m_downloadTotal);
    ProcessDownloadQueue();
}

void ConnectFlow::StopFileCheck()
{
    m_fileCheckUpdate.disconnect();
    if (!IsCheckingItemFiles())
        return;
    m_fileList.reset();
    // The current file's name is read before the check is destroyed.
    const std::string current = m_fileCheck ? m_fileCheck->GetCurrentFile() : std::string();
    DebugLog("Item file check stopped%s%s", current.empty() ? "" : " at ", current.c_str());
    // Closes the file being read.
    m_fileCheck.reset();
}

void ConnectFlow::ProcessDownloadQueue()
{
    // Once the chain has ended, a late report from a finished download does nothing.
    if (!m_chainRunning)
        return;
    while (!m_queue.empty())
    {
        // The number is computed before the pop. With a total of 5, a full queue gives 1 and a
        // queue of one record gives 5.
        const int32_t number = m_downloadTotal - static_cast<int32_t>(m_queue.size()) + 1;
        // Records are taken from the back, so downloads run in the reverse of the list order.
        const DownloadRecord record = m_queue.back();
        m_queue.pop_back();
        const std::string urlPath = m_contentPath + record.name;
        // An unsafe name is skipped without stopping the chain, and the next record is tried.
        if (!IsSafeRelativeName(urlPath))
        {
            DebugLog("Item %d names an unsafe file, skipping it", record.itemId);
            continue;
        }
        LogToConsole("Updating items... (`w%d``/`w%d``)", number, m_downloadTotal);

        // This usually runs inside the previous download's OnFinish, so that entity is only marked
        // for deletion rather than detached here.
        RetireDownloader();
        Entity* overlay = FindOverlay();
        // An overlay that is fading is on its way out, so the new downloader goes under "GUI"
        // instead.
        Entity* parent = overlay && !IsClosing(overlay) ? overlay : FindGui();
        if (!parent)
            return;
        Entity* downloader = parent->AddChild(new Entity(kDownloaderName));
        // Tracking the entity lets its destruction clear m_downloader.
        TrackDownloader(downloader);
        DownloadFileComponent* download =
            static_cast<DownloadFileComponent*>(downloader->AttachComponent(new DownloadFileComponent()));
        // Both handlers ignore reports from components whose entity is not the tracked downloader.
        download->Connect(*download->GetFunction("OnFinish"), this, &ConnectFlow::OnDownloadFinished);
        download->Connect(*download->GetFunction("OnError"), this, &ConnectFlow::OnDownloadError);
        download->Start(record.name, m_contentHost, urlPath, record.hash);
        return;
    }
    // When the queue is empty, the last downloader is retired and the game is entered.
    RetireDownloader();
    m_chainRunning = false;
    SendAction(m_environment.GetClient(), "action|enter_game\n");
    DebugLog("Entering game...");
}

void ConnectFlow::CloseInitConnection()
{
    Entity* overlay = FindOverlay();
    // Once the overlay is closing, further calls do nothing.
    if (!overlay || IsClosing(overlay))
        return;
    overlay->GetVar(kClosingVar)->Assign(uint32_t(1));
    GiveUpBackKey(overlay);
    // A download still running goes on under "GUI" while the overlay fades.
    Entity* gui = FindGui();
    if (m_downloader && m_downloader->GetParent() == overlay && gui)
    {
        // Here the entity is detached with false, while DeleteDownloader uses true, so the
        // downloader moves rather than being destroyed.
        overlay->DetachChild(m_downloader, false);
        gui->AddChild(m_downloader);
    }
    DisableEntityButtons(overlay, true);
    // The fade deletes the overlay, and with it any HTTP request it still holds.
    FadeOutAndDeleteEntity(overlay, true, kOverlayFadeMs, 0, GetPreferredTiming());
}

void ConnectFlow::OnDownloadFinished(VariantList* list)
{
    EntityComponent* component = list ? list->Get(1).GetComponent() : nullptr;
    // Reports from downloaders that are no longer tracked are ignored.
    if (!component || component->GetParent() != m_downloader)
        return;
    ProcessDownloadQueue();
}

void ConnectFlow::OnDownloadError(VariantList* list)
{
    EntityComponent* component = list ? list->Get(1).GetComponent() : nullptr;
    if (!component || component->GetParent() != m_downloader)
        return;
    // The chain stops here; the player cancels and tries again.
    OnAddressRequestError(list);
}

void ConnectFlow::EndAttempt(const std::string& why)
{
    // Further calls do nothing until StartConnection clears the flag.
    if (m_attemptEnded)
        return;
    m_attemptEnded = true;
    // Before the first attempt none was under way: nothing to tell.
    if (m_attemptId != 0)
        DebugLog("Connection attempt %u ended: %s", m_attemptId, why.c_str());
    // The item check, the queue and the downloader end with the attempt.
    EndItemChain();
    // The address request stops with its socket: no reply of this attempt can come now.
    if (Entity* overlay = FindOverlay())
        overlay->DeleteComponentByName("HTTP");
}

void ConnectFlow::EndItemChain()
{
    StopFileCheck();
    m_chainRunning = false;
    m_awaitingItemData = false;
    m_queue.clear();
    DeleteDownloader();
}

void ConnectFlow::DeleteDownloader()
{
    // The pointer is copied because TrackDownloader(nullptr) clears it.
    Entity* downloader = m_downloader;
    TrackDownloader(nullptr);
    // A downloader that has a parent is detached and destroyed at once. One with no parent is only
    // untracked.
    if (downloader && downloader->GetParent())
        downloader->GetParent()->DetachChild(downloader, true);
}

void ConnectFlow::RetireDownloader()
{
    Entity* downloader = m_downloader;
    TrackDownloader(nullptr);
    // The entity is marked for deletion instead of being destroyed immediately.
    if (downloader)
        downloader->MarkForDeletion();
}

void ConnectFlow::TrackDownloader(Entity* downloader)
{
    // The old connection is dropped first, so the destruction of an earlier entity cannot clear
    // the new pointer.
    m_downloaderGone.disconnect();
    m_downloader = downloader;
    if (downloader)
        m_downloaderGone = downloader->GetDestroyedSignal().Connect([this](Entity*) { m_downloader = nullptr; });
}
