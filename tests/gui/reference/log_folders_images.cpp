// The log copy selection, delete and copy pages' reference images.
