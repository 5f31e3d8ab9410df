#include "main/runstate.h"

#include "platform/process.h"
#include "support/tmpfile.h"

namespace zelmo {

RunState RS;

void START_UP() { RS.TMPFILES = TMPFILE("ZELMO___.TMP"); }

bool CHANGE_REQUESTED() {
  Str requests;
  requests += RS.ARCHIVIO;
  requests += RS.LETTURA;
  requests += RS.NASCOSTO;
  requests += RS.SISTEMA;
  return !(requests == "    ");
}

void REMOVE_LIST_FILE() {
  if (!RS.LISTCREATED) return;
  RS.NF.close_and_delete(RS.TMPFILES);
  RS.LISTCREATED = false;
  SET_INTERRUPT_CLEANUP(Str());
}

}  // namespace zelmo
