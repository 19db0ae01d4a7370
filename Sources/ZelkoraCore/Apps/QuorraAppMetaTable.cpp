#include "ZelkoraCore/Apps/AppIndexerService.hpp"

#include <array>

#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelkora::AppIndexerService {
namespace {

struct MetaRow {
    std::string_view key;
    QuorraAppMeta meta;
};

// The family's products, in lookup order. velmora and zelkravin are one product under two names.
constexpr std::array<MetaRow, 50> metaRows{{
    {"zelkora", {"Command Palette & Suite Hub", "Komut Paleti & Paket Merkezi", "command.square.fill"}},
    {"zelkabo", {"Deep Focus, App Lock & Time Tracker", "Derin Odak, Uygulama Kilidi & Zaman Takibi", "timer"}},
    {"zelkodu", {"Code Snippets, Gists & Scratchpad", "Kod Parçaları, Gist & Karalama Defteri", "curlybraces.square.fill"}},
    {"zelkmeda", {"Media Library, Converter & Metadata", "Medya Kitaplığı, Dönüştürücü & Meta Veri", "photo.stack.fill"}},
    {"zelkafi", {"AI Writing, Rewrite & Summaries", "AI Yazım, Yeniden Yazım & Özetler", "sparkles"}},
    {"zelkhapi", {"API Client, Mocks & Request History", "API İstemcisi, Taklitler & İstek Geçmişi", "arrow.left.arrow.right.square.fill"}},
    {"zelklabi", {"Label Maker, Tags & File Colors", "Etiket Yapıcı, Etiketler & Dosya Renkleri", "tag.fill"}},
    {"zelkvito", {"Live Memory & Process Optimizer", "Canlı RAM & İşlem Optimizasyonu", "memorychip.fill"}},
    {"zelkjalo", {"Per-App Audio Mixer & EQ", "Uygulama Bazlı Ses Mikseri & EQ", "slider.horizontal.3"}},
    {"zelkwiro", {"Wi-Fi Analyzer, Signal & Channels", "Wi-Fi Analizörü, Sinyal & Kanallar", "antenna.radiowaves.left.and.right"}},
    {"zelkhuta", {"Hotkeys, Macros & Automations", "Kısayollar, Makrolar & Otomasyonlar", "keyboard.fill"}},
    {"zelkutin", {"Unit Tests, Coverage & CI Status", "Birim Testleri, Kapsam & CI Durumu", "checkmark.seal.fill"}},
    {"zelkrefa", {"References, Citations & Reading List", "Kaynaklar, Atıflar & Okuma Listesi", "books.vertical.fill"}},
    {"zelkibri", {"Screen Capture, Annotate & Share", "Ekran Görüntüsü, Notlama & Paylaşım", "camera.aperture"}},
    {"zelkoth", {"File Transfer, Sync & Share", "Dosya Aktarımı, Eşitleme & Paylaşım", "arrow.left.arrow.right.circle.fill"}},
    {"velmora", {"Autonomous AI Agent Chromium Browser", "Otonom AI Ajan Chromium Tarayıcısı", "safari.fill"}},
    {"zelkravin", {"Autonomous AI Agent Chromium Browser", "Otonom AI Ajan Chromium Tarayıcısı", "safari.fill"}},
    {"zelkmiru", {"Download Manager, Queue & Scheduler", "İndirme Yöneticisi, Kuyruk & Zamanlayıcı", "arrow.down.to.line.circle.fill"}},
    {"zelkmoro", {"Instant Port & Process Killer", "Anında Port & İşlem Sonlandırıcı", "bolt.slash.fill"}},
    {"zelkbeku", {"Quick Send, Drop & Share", "Hızlı Gönderim, Bırak & Paylaş", "paperplane.fill"}},
    {"zelkdani", {"System Health, Sensors & Vitals", "Sistem Sağlığı, Sensörler & Göstergeler", "waveform.path.ecg"}},
    {"zelkpeli", {"Color Picker, Palettes & Contrast", "Renk Seçici, Paletler & Kontrast", "eyedropper.halffull"}},
    {"zelkruso", {"Window Layouts, Snapping & Spaces", "Pencere Düzenleri, Yaslama & Alanlar", "rectangle.split.3x1.fill"}},
    {"zelkdara", {"Database Browser, Queries & Exports", "Veritabanı Tarayıcısı, Sorgular & Dışa Aktarım", "cylinder.fill"}},
    {"zelksimo", {"Simulators, Devices & Screenshots", "Simülatörler, Cihazlar & Ekran Görüntüleri", "iphone.gen3"}},
    {"zelklimo", {"Clipboard History, Pins & Search", "Pano Geçmişi, Sabitlemeler & Arama", "doc.on.clipboard.fill"}},
    {"zelkdusa", {"Disk Usage, Cleanup & Large Files", "Disk Kullanımı, Temizlik & Büyük Dosyalar", "arrow.down.circle.fill"}},
    {"zelkjubi", {"Keep Awake, Breaks & Caffeine", "Uyanık Tut, Molalar & Kafein", "cup.and.saucer.fill"}},
    {"zelkmopi", {"App Installer, Updates & Uninstaller", "Uygulama Yükleyici, Güncellemeler & Kaldırıcı", "arrow.down.app.fill"}},
    {"zelkpado", {"Notes, Pads & Quick Capture", "Notlar, Defterler & Hızlı Kayıt", "note.text"}},
    {"zelkzeri", {"Archive, Compress & Extract", "Arşivle, Sıkıştır & Çıkar", "archivebox.fill"}},
    {"zelkbusa", {"Menu Bar Organizer & Icons", "Menü Çubuğu Düzenleyici & Simgeler", "menubar.rectangle"}},
    {"zelkvuri", {"VPN, Proxy & Connection Guard", "VPN, Proxy & Bağlantı Koruması", "lock.rotation"}},
    {"zelknesi", {"Network Monitor, Speed & Usage", "Ağ İzleyici, Hız & Kullanım", "network"}},
    {"zelkteri", {"Battery Health, Charge & Power", "Pil Sağlığı, Şarj & Güç", "bolt.batteryblock.fill"}},
    {"zelkpasu", {"Notch Shelf, Widgets & Drop Zone", "Çentik Rafı, Bileşenler & Bırakma Alanı", "rectangle.topthird.inset.filled"}},
    {"zelkwimu", {"Display Brightness, Scaling & Profiles", "Ekran Parlaklığı, Ölçekleme & Profiller", "slider.horizontal.2.square.on.square"}},
    {"zelkgonu", {"Voice Recorder, Transcripts & Dictation", "Ses Kaydedici, Döküm & Dikte", "waveform.and.mic"}},
    {"zelkmaso", {"Video Player, Playlists & Subtitles", "Video Oynatıcı, Listeler & Altyazılar", "play.rectangle.on.rectangle.fill"}},
    {"zelktobu", {"Firewall, Connections & App Rules", "Güvenlik Duvarı, Bağlantılar & Uygulama Kuralları", "network.badge.shield.half.filled"}},
    {"zelkgami", {"Terminal, Sessions & SSH", "Terminal, Oturumlar & SSH", "terminal.fill"}},
    {"zelkfiva", {"Privacy Shield, Trackers & Permissions", "Gizlilik Kalkanı, İzleyiciler & İzinler", "shield.lefthalf.filled"}},
    {"zelkepo", {"Password Vault, Passkeys & Secrets", "Parola Kasası, Geçiş Anahtarları & Sırlar", "lock.shield.fill"}},
    {"zelkpiru", {"Mind Maps, Graphs & Connections", "Zihin Haritaları, Grafikler & Bağlantılar", "point.3.connected.trianglepath.dotted"}},
    {"zelkgalu", {"File Search, Filters & Previews", "Dosya Arama, Filtreler & Önizlemeler", "magnifyingglass.circle.fill"}},
    {"zelksuma", {"Reader, Highlights & Summaries", "Okuyucu, Vurgular & Özetler", "book.pages.fill"}},
    {"zelknuva", {"Audio Visualizer, Spectrum & Meters", "Ses Görselleştirici, Spektrum & Ölçerler", "waveform.path"}},
    {"zelkuro", {"Formula Editor, Math & Variables", "Formül Düzenleyici, Matematik & Değişkenler", "scribble.variable"}},
    {"zelkneva", {"Hi-Res FLAC Player, DAC Inspector & Tag Studio", "Hi-Res FLAC Oynatıcı, DAC & Etiket Stüdyosu", "music.note.list"}},
    {"zelkosa", {"Phone Mirroring, Files & Handoff", "Telefon Yansıtma, Dosyalar & Aktarım", "iphone.and.arrow.forward"}},
}};

constexpr QuorraAppMeta defaultMeta{"Halvero Suite App", "Halvero Paketi Uygulaması",
                                    "sparkles.rectangle.stack.fill"};

} // namespace

QuorraAppMeta quorraMeta(std::string_view key) {
    const std::string lowered = zelk::unicode::lowercased(key);
    for (const MetaRow& row : metaRows) {
        if (row.key == lowered) {
            return row.meta;
        }
    }
    return defaultMeta;
}

} // namespace zelkora::AppIndexerService
