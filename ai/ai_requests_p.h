// The AI service's request factories, registered in the service's order.
#pragma once

class CService;

void registerAIRequests(CService& service);
