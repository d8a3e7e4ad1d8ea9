// A preload for server.js (--preload): a server that refuses every CreateMonitoredItems
// of more than 100 items (or the number in QV_TOO_MANY_OPERATIONS_LIMIT; 0 refuses
// every one, as a server whose item capacity is used up) as a whole with
// BadTooManyOperations, while its MaxMonitoredItemsPerCall says there is no limit (it
// stays 0). With QV_TOO_MANY_OPERATIONS_CAPACITY set, it also takes no more than that
// many items in all: a call of more than are left is refused the same way. The refused
// requests still reach the service log, which notes each request before its service runs.
"use strict";

const { OPCUAServer, ServiceFault, StatusCodes } = require("node-opcua");

const number = (name, otherwise) => {
    const given = process.env[name];
    return given === undefined || given === "" ? otherwise : Number(given);
};
const limit = number("QV_TOO_MANY_OPERATIONS_LIMIT", 100);
let left = number("QV_TOO_MANY_OPERATIONS_CAPACITY", Infinity);
const create = OPCUAServer.prototype._on_CreateMonitoredItemsRequest;
OPCUAServer.prototype._on_CreateMonitoredItemsRequest = function (message, channel) {
    const items = message.request.itemsToCreate;
    const count = items ? items.length : 0;
    if (count > limit || count > left) {
        const fault = new ServiceFault({ responseHeader: { serviceResult: StatusCodes.BadTooManyOperations } });
        return channel.send_response("MSG", fault, message);
    }
    left -= count;
    return create.call(this, message, channel);
};
