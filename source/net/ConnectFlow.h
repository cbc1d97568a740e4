#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "source/Server/ItemInfo.h"
#include "vantor/core/Signals.h"

class Entity;
class VariantList;

// The way from the logon to "enter game": ask the web service for the game server's address, connect, check
// the item data against the server's hash (asking for fresh data when it differs), download every changed item
// file into the cache folder, then ask to enter the game. One per app; the free functions below reach it.
class ConnectFlow : public SignalReceiver
{
public:
    static constexpr const char* kServicePath = "quillmoor/server_data.php";
    static constexpr const char* kItemDataFile = "items.dat";
    static constexpr uint32_t kOverlayFadeMs = 500;
    static constexpr uint32_t kOverlaySlideMs = 500;

    ConnectFlow() = default;
    ~ConnectFlow() override { m_downloaderGone.disconnect(); }
    ConnectFlow(const ConnectFlow&) = delete;
    ConnectFlow& operator=(const ConnectFlow&) = delete;

    // Builds the overlay "InitConnection" with its Cancel button and posts the address request. Ends any item
    // check or download chain of an earlier connection.
    void StartConnection();
    // "OnFinish" of the address request: [0] the reply body.
    void OnServerAddressReply(VariantList* list);
    // "OnError" of the address request or of a download: [0] the code.
    void OnAddressRequestError(VariantList* list);
    // "OnButtonSelected" of the overlay's buttons: [1] the clicked entity.
    void OnInitConnectionCancel(VariantList* list);

    // The server accepted the logon ("OnInitialLogonAccepted"): use the cached item data when it matches the
    // server's hash, otherwise ask for fresh data. Ignored while an item check or download chain runs.
    void CheckItemData(uint32_t serverHash, const std::string& contentHost, const std::string& contentPath);
    // Item data from the server (update type 16): loaded, stored as the cache's "items.dat", then the downloads
    // start. Damaged data changes nothing.
    void ReceiveItemData(const uint8_t* data, size_t size);
    // Queues every item file whose local copy does not match its hash and starts fetching them.
    void StartItemDownloads();
    // Starts the next download, last record first; sends "action|enter_game\n" once the queue is empty.
    void ProcessDownloadQueue();
    // Fades the overlay out and deletes it after the fade.
    void CloseInitConnection();

    bool IsItemChainRunning() const { return m_chainRunning; }
    const std::vector<DownloadRecord>& GetDownloadQueue() const { return m_queue; }
    int32_t GetDownloadTotal() const { return m_downloadTotal; }
    const std::string& GetContentHost() const { return m_contentHost; }
    const std::string& GetContentPath() const { return m_contentPath; }

private:
    void OnDownloadFinished(VariantList* list);
    void OnDownloadError(VariantList* list);
    // Ends the item check and download chain: empties the queue and deletes the running download with its
    // temporary file.
    void EndItemChain();
    void DeleteDownloader();
    void RetireDownloader();
    void TrackDownloader(Entity* downloader);

    std::string m_contentHost;
    std::string m_contentPath;
    std::vector<DownloadRecord> m_queue;
    int32_t m_downloadTotal = 0;
    bool m_chainRunning = false;
    Entity* m_downloader = nullptr;
    SignalConnection m_downloaderGone;
};

// The app's connect flow, for the callers named by the game: the logon menu, "OnReconnect", the remote call
// "OnInitialLogonAccepted", the item-data and inventory packets.
void StartConnection();
void CheckItemData(uint32_t serverHash, const std::string& contentHost, const std::string& contentPath);
void ReceiveItemData(const uint8_t* data, size_t size);
void StartItemDownloads();
void ProcessDownloadQueue();
void CloseInitConnection();
