// A preload for server.js (--preload): a server that refuses every CreateMonitoredItems
// of more than 100 items (or the number in QV_TOO_MANY_OPERATIONS_LIMIT; 0 refuses
// every one, as a server whose item capacity is used up) as a whole with
// BadTooManyOperations, while its MaxMonitoredItemsPerCall says there is no limit (it
// stays 0). The refused requests still reach the service log, which notes each request
// before its service runs.
"use strict";

const { OPCUAServer, ServiceFault, StatusCodes } = require("node-opcua");

const given = process.env.QV_TOO_MANY_OPERATIONS_LIMIT;
const limit = given === undefined || given === "" ? 100 : Number(given);
const create = OPCUAServer.prototype._on_CreateMonitoredItemsRequest;
OPCUAServer.prototype._on_CreateMonitoredItemsRequest = function (message, channel) {
    const items = message.request.itemsToCreate;
    if (items && items.length > limit) {
        const fault = new ServiceFault({ responseHeader: { serviceResult: StatusCodes.BadTooManyOperations } });
        return channel.send_response("MSG", fault, message);
    }
    return create.call(this, message, channel);
};
