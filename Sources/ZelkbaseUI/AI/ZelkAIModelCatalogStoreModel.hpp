#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

namespace zelk {
class ZelkAIModelCatalogStore;
}

namespace zelk::ui {

// The model catalog store as QML sees it: read-only properties that follow the store, and its
// refresh. All logic stays in the store; this only translates. Each of the store's
// announcements becomes the matching signal on this object's thread.
class ZelkAIModelCatalogStoreModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)
    Q_PROPERTY(QString catalogVersion READ catalogVersion NOTIFY documentChanged)
    // id, displayName, providerId, deployment, isLocal, tier, status, summaryEN, summaryTR.
    Q_PROPERTY(QVariantList models READ models NOTIFY documentChanged)
    // id, name, shortName, deployment, isLocal, accentColor.
    Q_PROPERTY(QVariantList providers READ providers NOTIFY documentChanged)
    // "remote", "localCache" or "bundled".
    Q_PROPERTY(QString origin READ origin NOTIFY metaChanged)
    Q_PROPERTY(QString sourceUrl READ sourceUrl NOTIFY metaChanged)
    Q_PROPERTY(QString lastSyncedAt READ lastSyncedAt NOTIFY metaChanged)
    Q_PROPERTY(QString lastCheckedAt READ lastCheckedAt NOTIFY metaChanged)
    // id, providerId, apiModelId, displayName, sizeBytes (-1 when unknown), catalogModelId ("" when
    // the catalog has no match).
    Q_PROPERTY(
        QVariantList discoveredLocalModels READ discoveredLocalModels NOTIFY discoveredLocalModelsChanged)

  public:
    // The shared store.
    explicit ZelkAIModelCatalogStoreModel(QObject* parent = nullptr);
    ZelkAIModelCatalogStoreModel(ZelkAIModelCatalogStore& store, QObject* parent = nullptr);
    ~ZelkAIModelCatalogStoreModel() override;

    bool isSyncing() const;
    QString catalogVersion() const;
    QVariantList models() const;
    QVariantList providers() const;
    QString origin() const;
    QString sourceUrl() const;
    QString lastSyncedAt() const;
    QString lastCheckedAt() const;
    QVariantList discoveredLocalModels() const;

    Q_INVOKABLE void refresh(bool force, bool discoverLocal);

  Q_SIGNALS:
    void isSyncingChanged();
    void documentChanged();
    void metaChanged();
    void discoveredLocalModelsChanged();

  private:
    ZelkAIModelCatalogStore& store_;
    int observer_ = 0;
};

} // namespace zelk::ui
