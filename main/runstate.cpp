/*
 * Defines the one run state RS. Any non-blank request setting makes a change run, and
 * remove_list_file deletes only a list file this run created.
 */
#include "main/runstate.h"

#include "platform/process.h"
#include "support/tmpfile.h"

namespace zelmo {

RunState RS;

void start_up() { RS.TMPFILES = TMPFILE("ZELMO___.TMP"); }

bool change_requested() {
  Str requests;
  requests += RS.ARCHIVIO;
  requests += RS.LETTURA;
  requests += RS.NASCOSTO;
  requests += RS.SISTEMA;
  return !(requests == "    ");
}

void remove_list_file() {
  if (!RS.list_created) return;
  RS.NF.close_and_delete(RS.TMPFILES);
  RS.list_created = false;
  SET_INTERRUPT_CLEANUP(Str());
}

}  // namespace zelmo
