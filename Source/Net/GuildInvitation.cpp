/*
 * Holds the pending invitation's name buffer, zero-filled and therefore empty at start.
 */
#include "Net/GuildInvitation.h"

char PendingGuildInvitationName[GUILD_INVITATION_NAME_SIZE] = {};
