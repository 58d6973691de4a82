#pragma once

namespace armavelo {

// The state of a register's current row.
enum class DatasetState { Browse, Edit, Insert };

} // namespace armavelo
