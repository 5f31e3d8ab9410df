#include "main/runstate.h"

#include <gtest/gtest.h>

#include <memory>

namespace zelmo {

// A run state built anew is that of a run that has read no parameter: it
// lists, it asks about an existing output file, and every switch is off.
TEST(RunState, StartsAsARunThatHasReadNoParameter) {
  auto fresh = std::make_unique<RunState>();
  EXPECT_EQ(fresh->ACCODA, 'C');
  EXPECT_EQ(std::string() + fresh->ARCHIVIO + fresh->LETTURA + fresh->NASCOSTO + fresh->SISTEMA, "    ");
  EXPECT_FALSE(fresh->IGNORA || fresh->VISUALIZZA || fresh->SUB || fresh->YES || fresh->SBS);
  EXPECT_TRUE(fresh->OUTFILE.empty() && fresh->NOMEFILE.empty() && fresh->TMPFILES.empty());
  EXPECT_EQ(fresh->RIGA, 0);
  for (int32_t counter : {fresh->PROCESSATI_DIR, fresh->PROCESSATI_TOT, fresh->TOTAL_DIR, fresh->TOTAL_TOT,
                          fresh->SKIP_DIR, fresh->SKIP_TOT})
    EXPECT_EQ(counter, 0);
  EXPECT_FALSE(fresh->TESTO.is_open() || fresh->NF.is_open());
}

TEST(RunState, ADefaultBuiltStateRequestsNoChange) {
  std::destroy_at(&RS);
  std::construct_at(&RS);
  EXPECT_FALSE(change_requested());
  RS.NASCOSTO = '-';
  EXPECT_TRUE(change_requested());
  RS.NASCOSTO = ' ';
}

}  // namespace zelmo
