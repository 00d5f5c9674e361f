// A declared form as (part of) a routed page, over the form host (form_host.h): the fields in a
// column the page places, the save bar floating over the page while there is something to save
// (discard goes back to the record), leaving the page asking first while edits are unsaved, and
// the success text once saved; the page stays with the saved record.
#pragma once

#include "pages/form_host.h"

#include "kit/save_bar.h"

namespace velto::shell {
class DashLeaveGuard;
} // namespace velto::shell

namespace velto::pages {

struct FormPageSpec
{
    // The bar's texts; the forms' common texts ("Unsaved changes", "Discard", "Save") when empty.
    kit::DashSaveBarTexts texts;
    kit::DashSaveBarStyle style = kit::DashSaveBarStyle::WhileDirty;
    // A wizard's step: always there to be saved (its save moves the wizard on), the bar saying
    // this while nothing is edited or saving. Empty for a page of its own.
    QString stepPrompt;
};

class FormPage : public FormHost
{
public:
    FormPage(platform::ProviderContainer &container, state::FormSpec form, FormHostSpec host,
             FormPageSpec page = {}, QWidget *parent = nullptr);
    ~FormPage() override;

    [[nodiscard]] kit::DashSaveBar *saveBar() const { return m_bar; }
    [[nodiscard]] shell::DashLeaveGuard *leaveGuard() const { return m_guard; }
    // The record the page edits.
    void load(const boost::json::object &record);

protected:
    // The column the form stands in, for a page that adds widgets of its own.
    [[nodiscard]] QVBoxLayout *column() const { return m_column; }
    void stateChanged() override;
    void finished(const QString &toast) override;

private:
    kit::DashSaveBar *m_bar = nullptr;
    shell::DashLeaveGuard *m_guard = nullptr;
    QVBoxLayout *m_column = nullptr;
    QString m_stepPrompt;
};

} // namespace velto::pages
