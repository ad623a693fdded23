/*
 * Keeps the two misuse reports out of the template header, which therefore needs neither the log
 * nor the message texts.
 */
#include "src/ui/widgets/stack_pool.h"

#include "host/engine/core/log.h"
#include "src/ui/widgets/rich_text_names.h"

namespace shell::detail {

void ReportDoubleRelease() { engine::Debug::LogError(richtext::kDoubleReleaseText); }
void ReportForeignRelease() { engine::Debug::LogError(richtext::kForeignReleaseText); }

}  // namespace shell::detail
