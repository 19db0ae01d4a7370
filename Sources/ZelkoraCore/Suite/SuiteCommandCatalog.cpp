#include "ZelkoraCore/Suite/SuiteCommandCatalog.hpp"

#include <set>
#include <string>

#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelkora::SuiteCommandCatalog {
namespace {

using zelk::ZelkSuiteApp;
using zelk::ZelkSuiteCommandKind;

SuiteBusActionDescriptor row(ZelkSuiteApp app, ZelkSuiteCommandKind kind, std::string titleEN,
                             std::string titleTR, std::string subtitleEN, std::string subtitleTR,
                             std::string symbolName, std::vector<std::string> keywords, bool bringToFront,
                             bool isQuickFeatured) {
    return SuiteBusActionDescriptor::make(app, kind, std::move(titleEN), std::move(titleTR),
                                          std::move(subtitleEN), std::move(subtitleTR), std::move(symbolName),
                                          std::move(keywords), bringToFront, isQuickFeatured);
}

std::vector<SuiteBusActionDescriptor> buildCatalog() {
    return {
        row(ZelkSuiteApp::zelkVito, ZelkSuiteCommandKind::vitoSmartOffload, "ZelkVito: Smart RAM Offload",
            "ZelkVito: Akıllı RAM Boşalt", "Safely offload idle memory & reduce swap pressure",
            "Boşta belleği güvenle boşalt ve swap baskısını azalt", "bolt.shield.fill",
            {"vito", "memory", "bellek", "offload", "free", "swap", "bosalt", "zelkvito"}, false, true),
        row(ZelkSuiteApp::zelkVito, ZelkSuiteCommandKind::vitoThawAll, "ZelkVito: Thaw All Frozen Apps",
            "ZelkVito: Donmuş Uygulamaları Uyandır", "Resume all SIGSTOP-frozen background processes",
            "Dondurulmuş tüm arka plan süreçlerini devam ettir", "sun.max.fill",
            {"vito", "thaw", "resume", "unfreeze", "uyandir", "dondur", "zelkvito"}, false, false),
        row(ZelkSuiteApp::zelkVito, ZelkSuiteCommandKind::vitoToggleHUD, "ZelkVito: Toggle Memory HUD",
            "ZelkVito: Bellek HUD Aç/Kapat", "Show or hide floating RAM & swap desktop overlay",
            "Yüzen RAM & swap masaüstü göstergesini aç/kapat", "memorychip.fill",
            {"vito", "hud", "overlay", "memory", "zelkvito"}, false, false),
        row(ZelkSuiteApp::zelkVito, ZelkSuiteCommandKind::vitoOpenDiskLab,
            "ZelkVito: Open Disk Pool & mmap Lab", "ZelkVito: Disk Havuzu & mmap Lab Aç",
            "Manage virtual sparse disks & mmap memory pools",
            "Sanal sparse diskleri ve mmap bellek havuzlarını yönet", "externaldrive.badge.timemachine",
            {"vito", "disk", "mmap", "sparse", "ramdisk", "zelkvito"}, true, false),
        row(ZelkSuiteApp::zelkMoro, ZelkSuiteCommandKind::moroAllFrozen, "ZelkMoro: Kill All Frozen Apps",
            "ZelkMoro: Tüm Donan Uygulamaları Öldür", "Force-terminate unresponsive and zombie applications",
            "Yanıt vermeyen ve zombi uygulamaları anında sonlandır", "xmark.octagon.fill",
            {"moro", "frozen", "hang", "donan", "oldur", "force quit", "zelkmoro"}, false, true),
        row(ZelkSuiteApp::zelkMoro, ZelkSuiteCommandKind::moroOpenCrosshair,
            "ZelkMoro: Target Window to Kill", "ZelkMoro: Ekrandaki Pencereyi Hedefle",
            "Click any window on screen to terminate its process",
            "Ekranda herhangi bir pencereye tıklayıp sürecini sonlandır", "scope",
            {"moro", "target", "crosshair", "hedefle", "pencere", "zelkmoro"}, false, false),
        row(ZelkSuiteApp::zelkMoro, ZelkSuiteCommandKind::moroOpenPorts, "ZelkMoro: Open Listening Ports",
            "ZelkMoro: Dinleyen Portları Aç", "Inspect & free occupied TCP/UDP localhost ports",
            "Meşgul TCP/UDP portlarını gör ve tek tıkla boşalt", "network",
            {"port", "ports", "listen", "localhost", "tcp", "udp", "moro", "zelkmoro"}, true, true),
        row(ZelkSuiteApp::zelkMoro, ZelkSuiteCommandKind::moroOpenStartup, "ZelkMoro: Manage Startup Items",
            "ZelkMoro: Başlangıç Öğelerini Yönet", "Enable/disable LaunchAgents, Daemons & Login Items",
            "LaunchAgents ve oturum açılış öğelerini yönet", "power.circle.fill",
            {"startup", "login", "launchagent", "baslangic", "zelkmoro"}, true, false),
        row(ZelkSuiteApp::zelkDani, ZelkSuiteCommandKind::daniToggleHUD, "ZelkDani: Toggle Hardware HUD",
            "ZelkDani: Donanım HUD Aç/Kapat", "Toggle floating CPU/GPU/Temp/Power telemetry overlay",
            "Yüzen CPU/GPU/Sıcaklık/Güç masaüstü HUD'unu aç/kapat", "waveform.path.ecg",
            {"dani", "hud", "cpu", "gpu", "temp", "sicaklik", "watt", "zelkdani"}, false, true),
        row(ZelkSuiteApp::zelkDani, ZelkSuiteCommandKind::daniOpenThermalsPower,
            "ZelkDani: Thermals & Fan Sensors", "ZelkDani: Sıcaklık & Fan Sensörleri",
            "Inspect 40+ AppleSMC sensors, fans, and SoC watts",
            "40+ AppleSMC sensörü, fan RPM ve SoC watt tüketimi", "thermometer.medium",
            {"thermal", "fan", "smc", "temp", "sicaklik", "power", "zelkdani"}, true, false),
        row(ZelkSuiteApp::zelkDani, ZelkSuiteCommandKind::daniStartThermalBenchmark,
            "ZelkDani: Thermal Pulse Benchmark", "ZelkDani: Termal Nabız Testi Başlat",
            "Run safe 102°C-guarded multi-core turbo benchmark",
            "102°C korumalı çok çekirdekli turbo stres testi başlat", "flame.fill",
            {"benchmark", "stress", "turbo", "thermal", "test", "zelkdani"}, true, false),
        row(ZelkSuiteApp::zelkGonu, ZelkSuiteCommandKind::gonuToggleDictation,
            "ZelkGonu: Toggle Voice Dictation", "ZelkGonu: Sesli Yazmayı Aç/Kapat",
            "Start or stop offline Apple Silicon voice dictation",
            "Çevrimdışı sesli dikteyi başlat veya durdur", "waveform.and.mic",
            {"gonu", "dictate", "mic", "ses", "dikte", "zelkgonu"}, false, true),
        row(ZelkSuiteApp::zelkTeri, ZelkSuiteCommandKind::teriToggleTopUp, "ZelkTeri: Toggle Battery Top-Up",
            "ZelkTeri: Pil Tam Şarj (Top-Up) Aç/Kapat", "Temporarily charge MacBook battery to 100%",
            "MacBook pilini geçici olarak %100'e kadar şarj et", "bolt.batteryblock.fill",
            {"teri", "battery", "pil", "charge", "sarj", "topup", "zelkteri"}, false, false),
        row(ZelkSuiteApp::zelkFiva, ZelkSuiteCommandKind::fivaNewIdentity, "ZelkFiva: New Tor Identity",
            "ZelkFiva: Yeni Tor Kimliği", "Request fresh anonymous circuit & exit IP",
            "Yeni anonim devre ve çıkış IP adresi al", "shield.lefthalf.filled",
            {"fiva", "identity", "ip", "circuit", "kimlik", "zelkfiva"}, false, false),
        row(ZelkSuiteApp::zelkTobu, ZelkSuiteCommandKind::tobuToggleCapture,
            "ZelkTobu: Toggle Traffic Capture", "ZelkTobu: Trafik Yakalamayı Aç/Kapat",
            "Start or pause live HTTP/HTTPS proxy inspection",
            "Canlı HTTP/HTTPS proxy yakalamayı başlat veya duraklat", "network.badge.shield.half.filled",
            {"tobu", "capture", "http", "https", "trafik", "zelktobu"}, false, false),
        row(ZelkSuiteApp::zelkPasu, ZelkSuiteCommandKind::pasuToggleExpanded, "ZelkPasu: Toggle Notch Island",
            "ZelkPasu: Çentik Adasını Aç/Kapat", "Expand or collapse the interactive Notch hub",
            "Etkileşimli çentik adasını genişlet veya daralt", "rectangle.topthird.inset.filled",
            {"pasu", "centik", "island", "ada", "zelkpasu"}, false, false),
        row(ZelkSuiteApp::zelkEpo, ZelkSuiteCommandKind::epoToggleShield, "ZelkEpo: Toggle DNS Shield",
            "ZelkEpo: DNS Kalkanını Aç/Kapat", "Enable or pause ad/tracker DNS protection",
            "Reklam ve takipçi engelleyici DNS kalkanını aç/kapat", "lock.shield.fill",
            {"epo", "shield", "adblock", "kalkan", "zelkepo"}, false, false),
        row(ZelkSuiteApp::zelkPiru, ZelkSuiteCommandKind::piruRunWorkflow, "ZelkPiru: Run Workflow",
            "ZelkPiru: İş Akışı Çalıştır", "Open and trigger automated Halvero workflows",
            "Otomatik Halvero iş akışlarını aç ve çalıştır", "point.3.connected.trianglepath.dotted",
            {"piru", "workflow", "automation", "otomasyon", "zelkpiru"}, true, false),
        row(ZelkSuiteApp::zelkGalu, ZelkSuiteCommandKind::galuQuickSearch, "ZelkGalu: Quick File Search",
            "ZelkGalu: Hızlı Dosya Ara", "Instant deep filename & content search",
            "Anlık derin dosya adı ve içerik araması", "magnifyingglass.circle.fill",
            {"galu", "file", "search", "dosya", "ara", "zelkgalu"}, true, false),
        row(ZelkSuiteApp::zelkSuma, ZelkSuiteCommandKind::sumaSaveURL, "ZelkSuma: Save URL to Reading List",
            "ZelkSuma: Bağlantıyı Okuma Listesine Kaydet",
            "Save the current link for distraction-free offline reading",
            "Bağlantıyı reklamsız çevrimdışı okuma listesine kaydet", "book.pages.fill",
            {"suma", "article", "bookmark", "okuma", "makale", "zelksuma"}, false, false),
        row(ZelkSuiteApp::zelkUro, ZelkSuiteCommandKind::uroNewBoard, "ZelkUro: New Whiteboard",
            "ZelkUro: Yeni Çizim Panosu", "Create a fresh infinite diagram & sketch board",
            "Yeni sonsuz diyagram ve çizim panosu oluştur", "scribble.variable",
            {"uro", "draw", "board", "sketch", "cizim", "pano", "zelkuro"}, true, false),
        row(ZelkSuiteApp::zelkNeva, ZelkSuiteCommandKind::nevaTogglePlayPause, "ZelkNeva: Play / Pause",
            "ZelkNeva: Oynat / Duraklat", "Toggle active music playback immediately",
            "Aktif müzik çalmayı anında oynat veya duraklat", "music.note.list",
            {"neva", "play", "pause", "muzik", "cal", "duraklat", "zelkneva"}, false, false),
        row(ZelkSuiteApp::zelkOsa, ZelkSuiteCommandKind::osaConnectDevice,
            "ZelkOsa: Connect Companion Device", "ZelkOsa: Cihaza Bağlan",
            "Pair or reconnect nearby companion devices", "Yakındaki yardımcı cihaza bağlan",
            "iphone.and.arrow.forward", {"osa", "device", "phone", "cihaz", "telefon", "zelkosa"}, true,
            false),
        row(ZelkSuiteApp::zelkFero, ZelkSuiteCommandKind::feroToggleQuickBar, "ZelkFero: Quick Local AI Ask",
            "ZelkFero: Hızlı Yerel AI Sor", "Toggle floating local Ollama/MLX & RAG ask capsule",
            "Yüzen yerel Ollama/MLX ve RAG hızlı soru kapsülünü aç/kapat", "brain.head.profile",
            {"fero", "ai", "llm", "ollama", "mlx", "rag", "mcp", "yapay zeka", "zelkfero"}, false, false),
        row(ZelkSuiteApp::zelkFero, ZelkSuiteCommandKind::feroIndexFolder,
            "ZelkFero: Index Folder into RAG Vault", "ZelkFero: Klasörü Bilgi Kasasına İndeksle",
            "Open offline folder/PDF RAG indexer in ZelkFero",
            "ZelkFero çevrimdışı klasör/PDF RAG indeksleyiciyi aç", "folder.badge.plus",
            {"fero", "rag", "index", "pdf", "folder", "bilgi", "zelkfero"}, true, false),
        row(ZelkSuiteApp::zelkTuri, ZelkSuiteCommandKind::turiCompose, "ZelkTuri: Compose New Email",
            "ZelkTuri: Yeni E-Posta Oluştur", "Open the keyboard-first native composer",
            "Klavye odaklı yerel e-posta oluşturucuyu aç", "square.and.pencil",
            {"turi", "email", "compose", "eposta", "yaz", "zelkturi"}, true, false),
        row(ZelkSuiteApp::zelkTuri, ZelkSuiteCommandKind::turiSyncNow, "ZelkTuri: Sync All Accounts",
            "ZelkTuri: Tüm E-Posta Hesaplarını Eşitle",
            "Fetch latest IMAP messages with Zero-Pixel Privacy Shield",
            "Takip kalkanıyla en güncel IMAP iletilerini çek", "arrow.clockwise.circle.fill",
            {"turi", "email", "sync", "imap", "inbox", "eposta", "zelkturi"}, false, false),
        row(ZelkSuiteApp::zelkTuri, ZelkSuiteCommandKind::turiOpenUnread, "ZelkTuri: Open Unread Inbox",
            "ZelkTuri: Okunmamış Gelen Kutusunu Aç", "Jump straight to unread threads and OTP radar",
            "Doğrudan okunmamış yazışmalara ve OTP radarına git", "envelope.badge.shield.half.filled.fill",
            {"turi", "unread", "otp", "inbox", "okunmamis", "eposta", "zelkturi"}, true, false),
    };
}

} // namespace

const std::vector<SuiteBusActionDescriptor>& allActions() {
    static const std::vector<SuiteBusActionDescriptor> catalog = buildCatalog();
    return catalog;
}

std::optional<SuiteBusActionDescriptor> action(std::string_view targetAppRaw,
                                               std::string_view commandKindRaw) {
    for (const auto& descriptor : allActions()) {
        if (descriptor.targetApp.rawValue() == targetAppRaw &&
            descriptor.commandKind.rawValue() == commandKindRaw) {
            return descriptor;
        }
    }
    return std::nullopt;
}

std::vector<SuiteBusActionDescriptor> availableActions(std::span<const IndexedApplication> applications) {
    std::set<std::string> bundleIDs;
    std::set<std::string> names;
    for (const auto& app : applications) {
        if (!app.isQuorraApp) {
            continue;
        }
        if (!app.bundleID.empty()) {
            bundleIDs.insert(zelk::unicode::lowercased(app.bundleID));
        }
        names.insert(zelk::unicode::lowercased(app.name));
    }
    std::vector<SuiteBusActionDescriptor> available;
    if (bundleIDs.empty() && names.empty()) {
        return available;
    }
    for (const auto& descriptor : allActions()) {
        if (bundleIDs.contains(zelk::unicode::lowercased(descriptor.targetApp.bundleIdentifier())) ||
            names.contains(zelk::unicode::lowercased(descriptor.targetApp.rawValue()))) {
            available.push_back(descriptor);
        }
    }
    return available;
}

} // namespace zelkora::SuiteCommandCatalog

namespace zelkora {

std::vector<SuiteBusActionDescriptor>
SuiteCommandCatalogSource::availableActions(std::span<const IndexedApplication> applications) const {
    return SuiteCommandCatalog::availableActions(applications);
}

} // namespace zelkora
