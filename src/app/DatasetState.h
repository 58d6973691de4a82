#pragma once

namespace armavelo {

// The state of a record window's current row: browsing, editing it, or entering a new one.
enum class DatasetState { Browse, Edit, Insert };

} // namespace armavelo
