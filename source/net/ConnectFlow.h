#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "source/Server/ItemInfo.h"
#include "source/net/ItemFileCheck.h"
#include "vantor/core/Signals.h"

class ConnectEnvironment;
class Entity;
class HTTPComponent;
class ItemFileList;
class ServerAddressReplyReader;
struct ServerAddressReply;
class VariantList;

// The way from the logon to "enter game": ask the web service for the game server's address, connect, check
// the item data against the server's hash (asking for fresh data when it differs), download every changed item
// file into the cache folder, then ask to enter the game. One per app; the free functions below reach it.
//
// One run of it is a connection attempt, with an id: the address request, the connect, the logon, the item data
// chain, and whatever is posted for later on its behalf (a retry after a time-out or a loss, a delayed call of the
// server) belong to the attempt that was current then. Every way out of the connection ends it: Cancel and the
// world select's Back and "Exit World" with the connection down (ReturnToLogonMenu), the server's
// "logoff", and the next StartConnection; what belongs to an ended attempt is dropped with a log line.
class ConnectFlow : public SignalReceiver
{
public:
    static constexpr const char* kServicePath = "quillmoor/server_data.php";
    static constexpr const char* kItemDataFile = "items.dat";
    static constexpr uint32_t kOverlayFadeMs = 500;
    static constexpr uint32_t kOverlaySlideMs = 500;
    // The most of the address reply read in one frame: a long reply takes several, and the overlay keeps drawing.
    static constexpr size_t kAddressReplyBytesPerFrame = 256 * 1024;
    // The time a frame spends listing the item files, at most a step more.
    static constexpr std::chrono::milliseconds kItemFileListTimePerFrame{3};

    explicit ConnectFlow(ConnectEnvironment& environment);
    ~ConnectFlow() override;
    ConnectFlow(const ConnectFlow&) = delete;
    ConnectFlow& operator=(const ConnectFlow&) = delete;

    // Ends the current attempt and begins the next: builds the overlay "InitConnection" with its Cancel button
    // and posts the address request.
    void StartConnection();
    // "OnFinish" of the address request: [0] the reply body. Read at once when short, else a slice a frame; then
    // the server is connected to (or the maintenance text or the error shown).
    void OnServerAddressReply(VariantList* list);
    // "OnError" of the address request or of a download: [0] the code.
    void OnAddressRequestError(VariantList* list);
    // "OnButtonSelected" of the overlay's buttons: [1] the clicked entity.
    void OnInitConnectionCancel(VariantList* list);

    // The server accepted the logon ("OnInitialLogonAccepted"): use the cached item data when it matches the
    // server's hash, otherwise ask for fresh data. Taken once for each logon the client sent (and once in an
    // attempt before any): a repeat is logged and ignored, as is one while an item check or download chain runs.
    void CheckItemData(uint32_t serverHash, const std::string& contentHost, const std::string& contentPath);
    // Item data from the server (update type 16), taken only while the flow waits for the data it asked for:
    // loaded, stored as the cache's "items.dat", then the downloads start. Damaged data changes nothing; data
    // nobody asked for is logged and ignored.
    void ReceiveItemData(const uint8_t* data, size_t size);
    // Queues every item file whose local copy does not match its hash and starts fetching them. The files are
    // listed and their local copies hashed a bounded amount per frame (the overlay keeps drawing); the downloads
    // start once all are checked.
    void StartItemDownloads();
    // Starts the next download, last record first; sends "action|enter_game\n" once the queue is empty.
    void ProcessDownloadQueue();
    // Fades the overlay out and deletes it after the fade.
    void CloseInitConnection();

    // The current attempt; 0 before the first one (which counts as live).
    uint32_t GetAttemptId() const { return m_attemptId; }
    // True for the current attempt while it has not ended.
    bool IsAttemptLive(uint32_t attempt) const { return attempt == m_attemptId && !m_attemptEnded; }
    // Ends the current attempt (once; the reason goes to the log): its address request and item data chain stop.
    // The connection itself is the caller's to close.
    void EndAttempt(const std::string& why);
    // Ends the current attempt and closes its connection: a connected server gets its goodbye, a connect still in
    // its handshake is dropped.
    void LeaveConnection(const std::string& why);
    // Every way back from a connection to the logon menu: leaves the connection, clears the world, closes the
    // world select menu, the console window and the overlay, and shows the logon menu.
    void ReturnToLogonMenu(const std::string& why);

    bool IsItemChainRunning() const { return m_chainRunning; }
    // True while the item files are listed or their copies checked.
    bool IsCheckingItemFiles() const { return m_fileList != nullptr || m_fileCheck != nullptr; }
    const std::vector<DownloadRecord>& GetDownloadQueue() const { return m_queue; }
    int32_t GetDownloadTotal() const { return m_downloadTotal; }
    const std::string& GetContentHost() const { return m_contentHost; }
    const std::string& GetContentPath() const { return m_contentPath; }

private:
    // One step of the listing and check of the local item files; once both are done the queue is filled and the
    // downloads start.
    void AdvanceFileCheck();
    void StopFileCheck();
    void OnDownloadFinished(VariantList* list);
    void OnDownloadError(VariantList* list);
    // Ends the item check and download chain: stops the check of the local item files, empties the queue and deletes
    // the running download with its temporary file.
    void EndItemChain();
    void DeleteDownloader();
    void RetireDownloader();
    void TrackDownloader(Entity* downloader);
    // Connects the address request's reports to the flow for this attempt only.
    void ListenToAddressRequest(HTTPComponent* http, uint32_t attempt);
    // Reads the next slice of the address reply; true once the reply is done with (used, or dropped with its
    // ended attempt).
    bool ReadAddressReply();
    void UseServerAddress(ServerAddressReply reply);

    ConnectEnvironment& m_environment;
    uint32_t m_attemptId = 0;
    bool m_attemptEnded = false;
    std::string m_contentHost;
    std::string m_contentPath;
    std::vector<DownloadRecord> m_queue;
    int32_t m_downloadTotal = 0;
    bool m_chainRunning = false;
    // Set when an acceptance of the attempt was taken, with the client's count of logons sent then.
    bool m_logonAccepted = false;
    uint32_t m_acceptedLogon = 0;
    // Set from the request for fresh item data until the data is taken or the chain ends.
    bool m_awaitingItemData = false;
    // The list of the item files while it is made, then the check of their local copies while it runs, advanced
    // by the app's update.
    std::unique_ptr<ItemFileList> m_fileList;
    std::unique_ptr<ItemFileCheck> m_fileCheck;
    SignalConnection m_fileCheckUpdate;
    Entity* m_downloader = nullptr;
    SignalConnection m_downloaderGone;
    std::unique_ptr<ServerAddressReplyReader> m_addressReader;
    uint32_t m_addressReaderAttempt = 0;
    SignalConnection m_addressReading;
};

// The app's connect flow, for the callers named by the game: the logon menu, "OnReconnect", the remote call
// "OnInitialLogonAccepted", the item-data and inventory packets, the game logic's later calls, "logoff" and the
// screens that leave a connection (world select, pause menu).
// (They live with the game's environment of the flow.)
void StartConnection();
void CheckItemData(uint32_t serverHash, const std::string& contentHost, const std::string& contentPath);
void ReceiveItemData(const uint8_t* data, size_t size);
void StartItemDownloads();
void ProcessDownloadQueue();
void CloseInitConnection();
uint32_t GetConnectionAttempt();
bool IsConnectionAttemptLive(uint32_t attempt);
void EndConnectionAttempt(const std::string& why);
void ReturnToLogonMenu(const std::string& why);
