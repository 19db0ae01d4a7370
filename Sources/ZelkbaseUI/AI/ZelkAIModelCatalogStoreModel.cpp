#include "ZelkbaseUI/AI/ZelkAIModelCatalogStoreModel.hpp"

#include <QMetaObject>
#include <QPointer>
#include <QVariantMap>

#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogStore.hpp"

namespace zelk::ui {
namespace {

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

QString text(const std::optional<std::string>& value) {
    return value ? QString::fromStdString(*value) : QString();
}

} // namespace

ZelkAIModelCatalogStoreModel::ZelkAIModelCatalogStoreModel(QObject* parent)
    : ZelkAIModelCatalogStoreModel(ZelkAIModelCatalogStore::shared(), parent) {}

ZelkAIModelCatalogStoreModel::ZelkAIModelCatalogStoreModel(ZelkAIModelCatalogStore& store, QObject* parent)
    : QObject(parent), store_(store) {
    // The store announces on its main executor, which need not be this object's thread (the
    // command-line executor runs inline on a worker): the signal is always emitted on ours.
    QPointer<ZelkAIModelCatalogStoreModel> self(this);
    observer_ = store_.addObserver([self](ZelkAIModelCatalogStore::Property property) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, property] {
                if (!self) {
                    return;
                }
                switch (property) {
                case ZelkAIModelCatalogStore::Property::document:
                    Q_EMIT self->documentChanged();
                    break;
                case ZelkAIModelCatalogStore::Property::meta:
                    Q_EMIT self->metaChanged();
                    break;
                case ZelkAIModelCatalogStore::Property::discoveredLocalModels:
                    Q_EMIT self->discoveredLocalModelsChanged();
                    break;
                case ZelkAIModelCatalogStore::Property::isSyncing:
                    Q_EMIT self->isSyncingChanged();
                    break;
                }
            },
            Qt::QueuedConnection);
    });
}

ZelkAIModelCatalogStoreModel::~ZelkAIModelCatalogStoreModel() {
    store_.removeObserver(observer_);
}

bool ZelkAIModelCatalogStoreModel::isSyncing() const {
    return store_.state().isSyncing;
}

QString ZelkAIModelCatalogStoreModel::catalogVersion() const {
    return text(store_.state().document.catalogVersion);
}

QVariantList ZelkAIModelCatalogStoreModel::models() const {
    QVariantList out;
    for (const ZelkAIModelSpec& model : store_.state().document.models) {
        out.push_back(QVariantMap{{"id", text(model.id)},
                                  {"displayName", text(model.displayName)},
                                  {"providerId", text(model.providerId)},
                                  {"deployment", text(model.deployment)},
                                  {"isLocal", model.isLocal()},
                                  {"tier", text(model.tier)},
                                  {"status", text(model.status)},
                                  {"summaryEN", text(model.summary.en)},
                                  {"summaryTR", text(model.summary.tr)}});
    }
    return out;
}

QVariantList ZelkAIModelCatalogStoreModel::providers() const {
    QVariantList out;
    for (const ZelkAIProviderSpec& provider : store_.state().document.providers) {
        out.push_back(QVariantMap{{"id", text(provider.id)},
                                  {"name", text(provider.name)},
                                  {"shortName", text(provider.shortName)},
                                  {"deployment", text(provider.deployment)},
                                  {"isLocal", provider.isLocal()},
                                  {"accentColor", text(provider.accentColor)}});
    }
    return out;
}

QString ZelkAIModelCatalogStoreModel::origin() const {
    return text(std::string(store_.state().meta.origin.rawValue()));
}

QString ZelkAIModelCatalogStoreModel::sourceUrl() const {
    return text(store_.state().meta.sourceUrl);
}

QString ZelkAIModelCatalogStoreModel::lastSyncedAt() const {
    return text(store_.state().meta.lastSyncedAt);
}

QString ZelkAIModelCatalogStoreModel::lastCheckedAt() const {
    return text(store_.state().meta.lastCheckedAt);
}

QVariantList ZelkAIModelCatalogStoreModel::discoveredLocalModels() const {
    QVariantList out;
    for (const ZelkAIDiscoveredLocalModel& model : store_.state().discoveredLocalModels) {
        out.push_back(QVariantMap{
            {"id", text(model.id)},
            {"providerId", text(model.providerId)},
            {"apiModelId", text(model.apiModelId)},
            {"displayName", text(model.displayName)},
            {"sizeBytes", model.sizeBytes ? static_cast<qlonglong>(*model.sizeBytes) : qlonglong(-1)},
            {"catalogModelId", model.catalogMatch ? text(model.catalogMatch->id) : QString()}});
    }
    return out;
}

void ZelkAIModelCatalogStoreModel::refresh(bool force, bool discoverLocal) {
    store_.refresh(force, discoverLocal);
}

} // namespace zelk::ui
