#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "ZelkoraApp/ViewModels/Studio/StudioControllerBinding.hpp"

namespace zelkora {

class LaunchController;

// The suite hub page's own input state (the filter text, whether the grid of other apps is open)
// and what the page shows of the controller: the summary cards, the filtered suite apps and the
// grid's tiles. Made by the page and discarded with it, so leaving the page clears the filter.
// Every list is computed afresh when the filter or a controller property it reads changes.
class SuiteHubModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* controller READ controllerObject WRITE setControllerObject NOTIFY controllerChanged)
    Q_PROPERTY(QString filterText READ filterText WRITE setFilterText NOTIFY filterTextChanged)
    Q_PROPERTY(bool showAllMacApps READ showAllMacApps WRITE setShowAllMacApps NOTIFY showAllMacAppsChanged)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY textsChanged)
    Q_PROPERTY(QVariantList summaryCards READ summaryCards NOTIFY summaryChanged)
    Q_PROPERTY(QVariantList quorraApps READ quorraApps NOTIFY quorraAppsChanged)
    Q_PROPERTY(QVariantList macApps READ macApps NOTIFY macAppsChanged)
    Q_PROPERTY(bool isMacGridVisible READ isMacGridVisible NOTIFY macAppsChanged)
    Q_PROPERTY(bool showsClearButton READ showsClearButton NOTIFY filterTextChanged)
    Q_PROPERTY(QString macAppsHeader READ macAppsHeader NOTIFY macAppsChanged)
    Q_PROPERTY(QString gridToggleTitle READ gridToggleTitle NOTIFY showAllMacAppsChanged)
    Q_PROPERTY(int macTileLimit READ macTileLimit CONSTANT)

  public:
    explicit SuiteHubModel(QObject* parent = nullptr);
    ~SuiteHubModel() override;

    QObject* controllerObject() const;
    void setControllerObject(QObject* controller);
    LaunchController* controller() const { return controller_.get(); }

    QString filterText() const { return filterText_; }
    void setFilterText(const QString& text);
    bool showAllMacApps() const { return showAllMacApps_; }
    void setShowAllMacApps(bool on);

    QVariantMap texts() const;
    QVariantList summaryCards() const;
    QVariantList quorraApps() const { return quorraApps_; }
    QVariantList macApps() const { return macApps_; }
    bool isMacGridVisible() const;
    bool showsClearButton() const { return !filterText_.isEmpty(); }
    QString macAppsHeader() const { return macAppsHeader_; }
    QString gridToggleTitle() const;
    static int macTileLimit();

    Q_INVOKABLE void clearFilter() { setFilterText(QString()); }
    Q_INVOKABLE void toggleMacGrid() { setShowAllMacApps(!showAllMacApps_); }
    Q_INVOKABLE void launchApp(const QString& path);
    Q_INVOKABLE void revealApp(const QString& path);
    Q_INVOKABLE void revealWorkspace();

    // The adaptive grid's column count for a width.
    Q_INVOKABLE int columnCount(qreal width, qreal minimumItemWidth, qreal spacing) const;

  Q_SIGNALS:
    void controllerChanged();
    void filterTextChanged();
    void showAllMacAppsChanged();
    void textsChanged();
    void summaryChanged();
    void quorraAppsChanged();
    void macAppsChanged();

  private:
    std::string text(std::string_view en, std::string_view tr) const;
    QVariantList computeQuorraApps() const;
    QVariantList computeMacApps() const;
    QString computeMacAppsHeader() const;
    void refreshLists();

    StudioControllerBinding controller_;
    QString filterText_;
    bool showAllMacApps_ = false;
    QVariantList quorraApps_;
    QVariantList macApps_;
    bool macGridVisible_ = false;
    QString macAppsHeader_;
};

} // namespace zelkora
