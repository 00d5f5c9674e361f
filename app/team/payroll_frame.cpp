/*
 * Builds the two specs a payroll form dialog hands to its base, one for what surrounds a save and
 * one for its look, and opens such a dialog at one fixed width.
 */
#include "team/payroll_frame.h"

#include "team/data/staff_queries.h"

#include "state/i18n/providers.h"
#include "state/scope/state.h"

namespace velto::team {

namespace {

constexpr int kPayrollDialogWidth = 512;

} // namespace

pages::FormHostSpec payrollHost(platform::ProviderContainer &container, QString name,
                                PayrollErrorContext errors)
{
    pages::FormHostSpec spec;
    spec.name = std::move(name);
    spec.stale = stale::staff();
    platform::ProviderContainer *held = &container;
    // The translator and format are read when a failure is put into words, not when the spec is
    // built, so the text follows a language changed meanwhile. Only a pointer to the container is
    // held, so it must outlive the spec.
    spec.errorText = [held, errors](const std::exception_ptr &failure) {
        return payrollErrorText(failure, held->read(state::tProvider),
                                held->read(state::formatProvider), errors);
    };
    return spec;
}

pages::FormDialogSpec payrollFrame(QString title, QString hint, QString saveLabel, bool destructive)
{
    pages::FormDialogSpec spec;
    spec.title = std::move(title);
    spec.hint = std::move(hint);
    spec.saveLabel = std::move(saveLabel);
    spec.destructive = destructive;
    spec.cancelVariant = kit::DashButtonVariant::Ghost;
    spec.spacing = 12;
    return spec;
}

kit::DashOverlayRoute *showPayrollDialog(QWidget *context,
                                         std::function<QWidget *(kit::DashOverlayRoute *)> make)
{
    return pages::showFormDialog(context, std::move(make), kPayrollDialogWidth);
}

} // namespace velto::team
