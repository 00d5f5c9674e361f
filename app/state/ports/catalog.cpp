/*
 * Defines the catalogue rules' provider without a default, so a container must override it.
 */
#include "state/ports/catalog.h"

namespace velto::state {

const platform::Provider<std::shared_ptr<CatalogPort>> catalogPortProvider
    = platform::Provider<std::shared_ptr<CatalogPort>>::mustOverride("catalogPortProvider");

} // namespace velto::state
